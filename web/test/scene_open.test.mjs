// Opening a scene or a scene zip in the page: the controls follow, the stage shows the
// scene's frame, what the page cannot show is listed, and bad files change nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { spawnSync } from 'node:child_process';
import { zipSync, unzipSync, strToU8 } from 'fflate';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, downloadOf, fxpreview, lastMessage, pngFile, rgbaOf, script, settled, steps, tickOf } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Opens a file with the picker and waits until the page has handled it.
const open = async (page, name, buffer) => {
  const handled = Number(await page.getAttribute('[data-test=open-scene]', 'data-opened') || 0);
  await page.setInputFiles('[data-test=open-scene]', { name, mimeType: 'application/octet-stream', buffer });
  await page.waitForFunction((n) => Number(document.querySelector('[data-test=open-scene]').dataset.opened || 0) > n, handled);
  await settled(page);
};

const sky = pngFile(192, 108, (x, y) => [x, 200 - y, 120, 255]);

test('a scene zip opened in a fresh browser shows the same frame, controls and set-up', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.seed = 808; s.fallpetal.s = [3, 2, -1, 10, 5]; }));
  await page.setInputFiles('[data-test=background-file]', { name: 'sky.png', mimeType: 'image/png', buffer: sky });
  await page.waitForFunction(() => globalThis.studio.app.settings.background.picture === 'sky.png');
  await settled(page);
  await steps(page, 4);
  await page.click('[data-test=petal-e]');
  await settled(page);
  await steps(page, 3);
  const text = await script(page);
  const frame = await canvasPixels(page);
  const tick = await tickOf(page);
  const zip = readFileSync(await downloadOf(page, () => page.click('[data-test=save-scene]')));
  await page.close();
  const other = await launch();
  try {
    const fresh = await openStudio(other.context, '');
    await open(fresh, 'studio-scene.zip', zip);
    assert.match(await lastMessage(fresh), new RegExp(`opened studio.scene at tick ${tick}`));
    assert.equal(await tickOf(fresh), tick);
    assert.equal(await script(fresh), text);
    assert.equal(await fresh.inputValue('[data-test=background]'), 'picture:sky.png');
    assert.equal(differingPixels(await canvasPixels(fresh), frame), 0, 'the frame of the scene, its "e" replayed');
  } finally {
    await other.close();
  }
});

test('a hand-written scene: what the page cannot show is listed, the rest plays as fxpreview plays it', async () => {
  const scene = ['# by hand', 'screen 192 108', 'background fill builtin:landscape', 'sprite 10 4 builtin:dust',
    'plugin agedfilm 0', 'plugin fallpetal', 'plugin glitter', 'ticks 60', 'paints 2', 'seed 9', 'frames 20',
    'at 0 agedfilm s,1,6,4,100,200,10',
    'at 0 fallpetal i,builtin:petal-large,12,builtin:petal-medium,12,builtin:petal-small,12',
    'at 0 fallpetal s,5,2,1, 12,3', 'at 0 fallpetal g', 'at 10 fallpetal e', 'at 30 agedfilm s,-1,0,0,0,0,10', ''].join('\n');
  const page = await openStudio(browser.context, fragment());
  await open(page, 'by-hand.scene', Buffer.from(scene));
  const listed = await page.textContent('[data-test=open-notes]');
  for (const line of [/line 7: “plugin glitter”: the page has only fallpetal and agedfilm/, /line 9: “paints 2”: the page paints once a tick/,
    /line 14: fallpetal s,5,2,1, 12,3: value 4 \(sway\) has no digits before ' '/]) {
    assert.match(listed, line);
  }
  assert.doesNotMatch(listed, /at 0 fallpetal g|at 30 agedfilm/, 'every line for the two plug-ins is on the timeline');
  const cues = await page.evaluate(() => globalThis.studio.app.settings.cues.map((c) => `at ${c.tick} ${c.plugin} ${c.text}`));
  assert.deepEqual(cues, scene.split('\n').filter((l) => l.startsWith('at ')));
  assert.equal(await tickOf(page), 20);
  assert.equal(await page.evaluate(() => globalThis.studio.app.settings.background.fit), 'fill');
  assert.equal(await page.inputValue('[data-test=film-grain-box]'), '6');
  assert.equal(await page.inputValue('[data-test=petal-kind]'), 'files');
  assert.equal(await page.isChecked('[data-test=petal-fill]'), false);
  // fxpreview plays the same scene without the plug-in it has not got.
  const dir = mkdtempSync(join(tmpdir(), 'fx-studio-open-'));
  try {
    // With agedfilm 0 a repaint repeats the tick's frame: one paint shows the same.
    writeFileSync(join(dir, 'by-hand.scene'), scene.replace('plugin glitter\n', '').replace('paints 2\n', ''));
    const run = spawnSync(fxpreview, [join(dir, 'by-hand.scene'), '-o', join(dir, 'out.webp')], { encoding: 'utf8' });
    assert.ok(run.status === 0 || run.status === 3, run.stderr);
    const frame = rgbaOf(readFileSync(join(dir, 'out-0020.png')));
    assert.equal(differingPixels(await canvasPixels(page), frame), 0);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  await page.close();
});

// Sets the uncompressed size the zip's directory declares for `name`.
function declareSize(zip, name, size) {
  const out = Buffer.from(zip);
  for (let i = 0; i + 46 < out.length; i++) {
    if (out.readUInt32LE(i) !== 0x02014b50) continue;
    const length = out.readUInt16LE(i + 28);
    if (out.subarray(i + 46, i + 46 + length).toString() === name) out.writeUInt32LE(size, i + 24);
  }
  return out;
}

test('bad scenes and zips give a clear message and change nothing', async () => {
  const page = await openStudio(browser.context, fragment());
  await steps(page, 2);
  const exported = readFileSync(await downloadOf(page, () => page.click('[data-test=save-scene]')));
  const sceneText = Buffer.from(unzipSync(exported)['studio.scene']).toString();
  // A name no earlier test kept in this browser's storage.
  const withPicture = zipSync({ 'studio.scene': strToU8(sceneText.replace('builtin:landscape', 'cloud.png')), 'cloud.png': sky });
  const noise = Buffer.alloc(300 * 1024);
  for (let i = 0; i < noise.length; i++) noise[i] = (i * 2654435761) >>> 24;
  const cases = [
    { name: 'picture.png', bytes: sky, message: /picture\.png: .*not a scene/ },
    { name: 'notes.txt', bytes: Buffer.from('hello\nworld\n'), message: /notes\.txt:1: 'hello' is not a scene line/ },
    { name: 'no-screen.scene', bytes: Buffer.from('plugin fallpetal\nticks 3\n'), message: /no 'screen' line: this is not a scene/ },
    { name: 'cut.zip', bytes: exported.subarray(0, Math.floor(exported.length / 2)), message: /cut\.zip: not a zip the page can read, or cut short/ },
    { name: 'missing.zip', bytes: Buffer.from(zipSync({ 'studio.scene': strToU8(sceneText.replace('builtin:landscape', 'lost.png')) })),
      message: /names pictures that neither the zip nor the studio holds: lost\.png; nothing was changed/ },
    { name: 'bomb.zip', bytes: declareSize(zipSync({ 'studio.scene': strToU8(sceneText), 'sky.png': sky, 'big.bmp': noise }, { level: 0 }), 'big.bmp', 3000000000),
      message: /'big\.bmp' would unpack to 2861 MB, more than a picture may be \(64 MB\); nothing was unpacked/ },
    { name: 'bad-picture.zip', bytes: Buffer.from(zipSync({ 'studio.scene': strToU8(sceneText.replace('builtin:landscape', 'cloud.png')), 'cloud.png': sky.subarray(0, 60) })),
      message: /cloud\.png: the PNG file is damaged or cut short/ },
  ];
  const text = await script(page);
  const frame = await canvasPixels(page);
  const pictures = await page.evaluate(() => [...globalThis.studio.app.pictures.keys()]);
  for (const c of cases) {
    await open(page, c.name, c.bytes);
    assert.match(await lastMessage(page), c.message, c.name);
    assert.equal(await script(page), text, c.name);
    assert.equal(differingPixels(await canvasPixels(page), frame), 0, c.name);
    assert.deepEqual(await page.evaluate(() => [...globalThis.studio.app.pictures.keys()]), pictures, c.name);
  }
  // The good zip with its picture then opens.
  await open(page, 'good.zip', Buffer.from(withPicture));
  assert.equal(await page.inputValue('[data-test=background]'), 'picture:cloud.png');
  await page.close();
});
