// The maker's own pictures: decoded exactly, scaled by the host as fxpreview scales them, and
// every bad file refused with a message while the state stays.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, settled, script, downloadOf, renderExportedScene, pngFile, bmpFile, steps, tickOf } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// A picture with every level of alpha and odd colours, which premultiplication would change.
const sheet = pngFile(40, 10, (x, y) => [(x * 37) & 255, (y * 91) & 255, (x * y * 13) & 255, x % 4 === 0 ? 0 : (x * 29 + y * 7) & 255]);
const photo = pngFile(300, 170, (x, y) => [(x * 3) & 255, (y * 5) & 255, ((x ^ y) * 7) & 255, 255]);

test('own background and sprite sheet reach the plug-ins as fxpreview reads them', async () => {
  const page = await openStudio(browser.context, fragment((s) => {
    s.seed = 77;
    s.agedfilm.s = [1, 6, 4, 200, 800, 10];
  }));
  await page.setInputFiles('[data-test=add-pictures]', [
    { name: 'photo.png', mimeType: 'image/png', buffer: photo },
    { name: 'leaves.png', mimeType: 'image/png', buffer: sheet },
  ]);
  await page.waitForFunction(() => ['photo.png', 'leaves.png'].every((n) => globalThis.studio.app.pictures.has(n)));
  await page.selectOption('[data-test=background]', 'picture:photo.png');
  await settled(page);
  // Sprite 10 (the dust) and sprite 1 (layer 0's petals) take the own sheet of 4 cells.
  await page.selectOption('[data-test=sprite-3-source]', 'leaves.png');
  await settled(page);
  await page.selectOption('[data-test=sprite-0-source]', 'leaves.png');
  await settled(page);
  await page.fill('[data-test=sprite-0-cells]', '4');
  await page.press('[data-test=sprite-0-cells]', 'Enter');
  await settled(page);
  await steps(page, 7);
  const tick = await tickOf(page);
  const shown = await canvasPixels(page);
  const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
  const { frame, scene } = renderExportedScene(zip, tick);
  assert.match(scene, /background photo\.png/);
  assert.match(scene, /sprite 1 4 leaves\.png/);
  assert.equal(differingPixels(frame, shown), 0);
  await page.close();
});

test('a BMP background and a BMP petal file reach the plug-ins as fxpreview reads them', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.seed = 9; s.agedfilm.s = [1, 4, 2, 100, 0, 10]; }));
  await page.setInputFiles('[data-test=add-pictures]', [
    { name: 'scene.bmp', mimeType: 'image/bmp', buffer: bmpFile(150, 90, (x, y) => [(x * 7) & 255, (y * 11) & 255, (x + y) & 255]) },
    // A black key: the petals are added as light.
    { name: 'sparks.bmp', mimeType: 'image/bmp', buffer: bmpFile(36, 9, (x, y) => (x % 9 > 2 && y > 2 ? [90, 60 + x, 30] : [0, 0, 0])) },
  ]);
  await page.waitForFunction(() => ['scene.bmp', 'sparks.bmp'].every((n) => globalThis.studio.app.pictures.has(n)));
  await page.selectOption('[data-test=background]', 'picture:scene.bmp');
  await settled(page);
  await page.selectOption('[data-test=petal-kind]', 'files');
  await settled(page);
  for (const k of [0, 1, 2]) {
    await page.selectOption(`[data-test=layer-${k}-picture]`, 'sparks.bmp');
    await settled(page);
    await page.fill(`[data-test=layer-${k}-cells]`, '4');
    await page.press(`[data-test=layer-${k}-cells]`, 'Enter');
    await settled(page);
  }
  await page.click('[data-test=petal-f]');
  await steps(page, 3);
  const tick = await tickOf(page);
  const shown = await canvasPixels(page);
  const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
  const { frame, scene, warnings } = renderExportedScene(zip, tick);
  assert.match(scene, /background scene\.bmp/);
  assert.match(scene, /i,sparks\.bmp,4,sparks\.bmp,4,sparks\.bmp,4/);
  assert.equal(warnings, '');
  assert.equal(differingPixels(frame, shown), 0);
  await page.close();
});

test('petal pictures from files, with a far layer alone', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.agedfilm.on = false; s.seed = 5; }));
  await page.setInputFiles('[data-test=add-pictures]', { name: 'leaves.png', mimeType: 'image/png', buffer: sheet });
  await page.waitForFunction(() => globalThis.studio.app.pictures.has('leaves.png'));
  await page.selectOption('[data-test=petal-kind]', 'files');
  await settled(page);
  for (const k of [0, 1, 2]) {
    await page.selectOption(`[data-test=layer-${k}-picture]`, 'leaves.png');
    await settled(page);
  }
  await page.uncheck('[data-test=layer-0-on]');
  await settled(page);
  await page.uncheck('[data-test=layer-1-on]');
  await settled(page);
  assert.match(await script(page), /i,studio-clear\.bmp,1,studio-clear\.bmp,1,leaves\.png,12/);
  await steps(page, 4);
  const tick = await tickOf(page);
  const shown = await canvasPixels(page);
  const bg = { data: new Uint8Array(await page.evaluate(() => Array.from(globalThis.studio.app.stage.background))) };
  assert.ok(differingPixels(shown, bg) > 50, 'layer 2 alone still draws');
  const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
  const { frame, warnings } = renderExportedScene(zip, tick);
  assert.doesNotMatch(warnings, /cannot load/);
  assert.equal(differingPixels(frame, shown), 0);
  await page.close();
});

// A PNG's IHDR claims a size; the rest may be missing.
function pngHeader(width, height) {
  const good = pngFile(2, 2, () => [1, 2, 3, 255]);
  const b = Buffer.from(good);
  b.writeUInt32BE(width, 16);
  b.writeUInt32BE(height, 20);
  return b.subarray(0, 33);
}

test('bad pictures each give their message and keep the state', async () => {
  const cases = [
    { name: 'notes.png', buffer: Buffer.from('this is not a picture at all'), message: /not a picture/ },
    { name: 'cut.png', buffer: photo.subarray(0, Math.floor(photo.length / 2)), message: /damaged or cut short/ },
    { name: 'tall.png', buffer: pngHeader(10, 9000), message: /10 × 9000 is over 8192 pixels on a side/ },
    { name: 'huge.png', buffer: pngHeader(8000, 8000), message: /too big to hold in memory/ },
    { name: 'empty.bmp', buffer: Buffer.alloc(0), message: /the file is empty/ },
  ];
  const page = await openStudio(browser.context, fragment());
  const before = await script(page);
  const pixels = await canvasPixels(page);
  const kept = await page.evaluate(() => [...globalThis.studio.app.pictures.keys()]);
  for (const c of cases) {
    await page.setInputFiles('[data-test=background-file]', { name: c.name, mimeType: 'image/png', buffer: c.buffer });
    await page.waitForFunction((n) => document.querySelector('.messages').textContent.includes(n), c.name);
    assert.match(await page.textContent('.messages .message:first-child'), c.message, c.name);
    assert.equal(await page.inputValue('[data-test=background]'), 'builtin', c.name);
  }
  assert.deepEqual(await page.evaluate(() => [...globalThis.studio.app.pictures.keys()]), kept);
  assert.equal(await script(page), before);
  assert.equal(differingPixels(await canvasPixels(page), pixels), 0);
  await page.close();
});

test('a sprite sheet narrower than its cell count is refused', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.setInputFiles('[data-test=add-pictures]', { name: 'thin.png', mimeType: 'image/png', buffer: pngFile(3, 8, () => [9, 9, 9, 255]) });
  await page.waitForFunction(() => globalThis.studio.app.pictures.has('thin.png'));
  const pixels = await canvasPixels(page);
  await page.selectOption('[data-test=sprite-0-source]', 'thin.png');
  await settled(page);
  assert.match(await page.textContent('.messages .message:first-child'), /sprite 1: 'thin\.png' is 3 pixels wide, too narrow for 12 cells/);
  assert.equal(await page.inputValue('[data-test=sprite-0-source]'), 'builtin:petal-large');
  assert.equal(differingPixels(await canvasPixels(page), pixels), 0);
  await page.close();
});
