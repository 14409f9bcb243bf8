// A scene zip whose entries' names would reach outside the folder they are unpacked into is
// refused whole, naming the entry, and nothing changes; plain names, dots inside them too,
// are taken.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { zipSync, unzipSync, strToU8 } from 'fflate';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, downloadOf, lastMessage, pngFile, settled, cuesOf } from './helpers.mjs';
import { readFileSync } from 'node:fs';
import { unsafeName } from '../src/scene_zip.js';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('names that climb out, start at a root or a drive, or hold a NUL are unsafe; plain ones are not', () => {
  for (const name of ['../../x.png', '..\\..\\y.png', '/z.png', '\\z.png', 'C:/w.png', 'c:w.png', 'pics/../../v.png', 'a\0.png', '..']) {
    assert.ok(unsafeName(name), JSON.stringify(name));
  }
  for (const name of ['x.png', 'pics/x.png', 'pics\\x.png', 'a..b.png', '..x.png', 'studio.scene', 'Ü ber.png']) {
    assert.equal(unsafeName(name), null, JSON.stringify(name));
  }
});

test('a zip with an entry named outside its folder is refused, naming the entry, and nothing changes', async () => {
  const page = await openStudio(browser.context, fragment());
  const exported = readFileSync(await downloadOf(page, () => page.click('[data-test=save-scene]')));
  const scene = Buffer.from(unzipSync(exported)['studio.scene']).toString();
  const sky = pngFile(8, 8, () => [10, 20, 30, 255]);
  const frame = await canvasPixels(page);
  const cues = await cuesOf(page);
  const pictures = await page.evaluate(() => [...globalThis.studio.app.pictures.keys()]);
  const cases = [['../../x.png', /'\.\.\/\.\.\/x\.png' climbs out of the folder/], ['..\\..\\y.png', /'\.\.\\\.\.\\y\.png' climbs out/],
    ['/z.png', /'\/z\.png' starts with a slash/], ['C:/w.png', /'C:\/w\.png' names a drive/], ['v\0.png', /'v\\x00\.png' holds a NUL/]];
  for (const [entry, message] of cases) {
    const zip = zipSync({ 'studio.scene': strToU8(scene.replace('builtin:landscape', entry)), [entry]: sky });
    const handled = Number(await page.getAttribute('[data-test=open-scene]', 'data-opened') || 0);
    await page.setInputFiles('[data-test=open-scene]', { name: 'bad.zip', mimeType: 'application/zip', buffer: Buffer.from(zip) });
    await page.waitForFunction((n) => Number(document.querySelector('[data-test=open-scene]').dataset.opened || 0) > n, handled);
    await settled(page);
    const said = await lastMessage(page);
    assert.match(said, message, entry);
    assert.match(said, /nothing was changed/, entry);
    assert.deepEqual(await cuesOf(page), cues, entry);
    assert.equal(differingPixels(await canvasPixels(page), frame), 0, entry);
    assert.deepEqual(await page.evaluate(() => [...globalThis.studio.app.pictures.keys()]), pictures, entry);
  }
  await page.close();
});
