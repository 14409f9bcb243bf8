// The keys and small things of the page: redo keys, Enter in the snapshot name, the
// before/after line from the keyboard, the PNG save without that line, the film's randomise,
// sprite labels that follow their pictures, and messages that neither pile up nor go stale.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, downloadOf, rgbaOf, settled, script, steps } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const box = (page, key) => page.inputValue(`[data-test=${key}-box]`);

test('Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo', async () => {
  const page = await openStudio(browser.context, fragment());
  for (const redo of ['Control+Shift+Z', 'Control+Y', 'Control+Shift+z']) {
    await page.fill('[data-test=petal-wind-box]', '-7');
    await page.press('[data-test=petal-wind-box]', 'Enter');
    await settled(page);
    await page.focus('[data-test=play]');
    await page.keyboard.press('Control+Z');
    await settled(page);
    assert.equal(await box(page, 'petal-wind'), '1', `undo before ${redo}`);
    await page.keyboard.press(redo);
    await settled(page);
    assert.equal(await box(page, 'petal-wind'), '-7', redo);
    await page.keyboard.press('Control+Z');
    await settled(page);
  }
  await page.close();
});

test('Enter in the snapshot name keeps the snapshot', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.fill('[data-test=snapshot-name]', 'by enter');
  await page.press('[data-test=snapshot-name]', 'Enter');
  assert.match(await page.textContent('[data-test=snapshots]'), /by enter/);
  assert.equal(await page.inputValue('[data-test=snapshot-name]'), '');
  await page.close();
});

test('the before/after line moves from the keyboard, and the PNG save leaves it out', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.seed = 5; }));
  await steps(page, 3);
  const frame = await canvasPixels(page);
  const background = { data: new Uint8Array(await page.evaluate(() => Array.from(globalThis.studio.app.stage.background))) };
  assert.ok(differingPixels(frame, background) > 1000, 'the effects show at all');
  await page.check('[data-test=split]');
  await page.focus('[data-test=split-at]');
  await page.keyboard.press('End');
  assert.equal(differingPixels(await canvasPixels(page), background), 0, 'line at the right edge: the background');
  await page.keyboard.press('Home');
  assert.equal(differingPixels(await canvasPixels(page), frame), 0, 'line at the left edge: the frame');
  for (let i = 0; i < 25; i++) await page.keyboard.press('ArrowRight');
  const quarter = await canvasPixels(page);
  const line = Math.round(0.25 * quarter.width);
  let wrong = 0;
  for (let y = 0; y < quarter.height; y++) {
    for (let x = 0; x < quarter.width; x++) {
      const i = (y * quarter.width + x) * 4;
      const want = x < line ? background.data : frame.data;
      if ([0, 1, 2].some((c) => quarter.data[i + c] !== want[i + c])) wrong++;
    }
  }
  assert.equal(wrong, 0, 'line at a quarter after 25 presses of the right arrow');
  assert.equal(await page.evaluate(() => globalThis.studio.app.stage.tick), 3, 'the arrows moved the line, not the ticks');
  const saved = rgbaOf(readFileSync(await downloadOf(page, () => page.click('[data-test=save-png]'))));
  assert.equal(differingPixels(saved, frame), 0, 'the PNG is the frame without the line');
  await page.close();
});

test('the film\'s randomise keeps the dust sprite and the grain within range', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.selectOption('[data-test=film-sprite]', '2');
  await settled(page);
  const seen = new Set();
  for (let i = 0; i < 6; i++) {
    await page.click('[data-test=film-random]');
    await settled(page);
    const values = ['ghost', 'grain', 'flicker', 'scratches', 'dust'].map(async (k) => Number(await box(page, `film-${k}`)));
    const [ghost, grain, flicker, scratches, dust] = await Promise.all(values);
    assert.ok(ghost >= 0 && ghost <= 4 && scratches >= 0 && scratches <= 300 && dust >= 0 && dust <= 400, 'in range');
    assert.ok(2 * grain + 2 * flicker <= 127, `grain ${grain}, flicker ${flicker}`);
    assert.equal(await page.inputValue('[data-test=film-sprite]'), '2');
    assert.match(await script(page), new RegExp(`send agedfilm s,${ghost},${grain},${flicker},${scratches},${dust},2`));
    seen.add([ghost, grain, flicker, scratches, dust].join());
  }
  assert.ok(seen.size > 1, 'randomise draws new values');
  await page.close();
});

test('a layer\'s sprite list names the sprite\'s picture after it changes', async () => {
  const page = await openStudio(browser.context, fragment());
  const label = () => page.$eval('[data-test=layer-0-sprite] option[value="1"]', (o) => o.textContent);
  assert.equal(await label(), 'sprite 1 (built-in petal-large)');
  await page.selectOption('[data-test=sprite-0-source]', 'builtin:dust');
  await settled(page);
  assert.equal(await label(), 'sprite 1 (built-in dust)');
  await page.close();
});

test('messages under the stage: at most three, none twice, a recording\'s replaced, old ones gone', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.evaluate(() => { globalThis.studio.view.messageLines.lifetimes = { note: 1500, error: 1500 }; });
  const lines = () => page.$$eval('[data-test=messages] .message', (m) => m.map((x) => x.textContent));
  for (const text of ['abc', 'abc', '1.5', 'x', '99999999999']) {
    await page.fill('[data-test=petal-speed-box]', text);
    await page.press('[data-test=petal-speed-box]', 'Enter');
  }
  const shown = await lines();
  assert.equal(shown.length, 3, shown.join(' | '));
  assert.match(shown[0], /99999999999 is past the 32-bit range/);
  assert.equal(new Set(shown).size, 3, 'no line twice');
  assert.equal(shown.filter((l) => /“abc”/.test(l)).length, 0, 'the oldest went first');
  await page.fill('[data-test=record-seconds-box]', '1');
  await page.press('[data-test=record-seconds-box]', 'Enter');
  await downloadOf(page, () => page.click('[data-test=save-gif]'));
  const afterGif = await lines();
  assert.equal(afterGif.filter((l) => /GIF/.test(l)).length, 1, afterGif.join(' | '));
  assert.match(afterGif[0], /^GIF saved: 30 frames/);
  await page.waitForFunction(() => document.querySelectorAll('[data-test=messages] .message').length === 0, null, { timeout: 120000 });
  await page.close();
});

test('a background picture stretched, fitted or filled as fxpreview places it', async () => {
  const { pngFile, renderExportedScene } = await import('./helpers.mjs');
  const { mkdtempSync, writeFileSync } = await import('node:fs');
  const { tmpdir } = await import('node:os');
  const { join } = await import('node:path');
  const dir = mkdtempSync(join(tmpdir(), 'fx-studio-fit-'));
  const file = join(dir, 'wide.png');
  // A wide picture with a bright border, so that where it lands shows.
  writeFileSync(file, pngFile(96, 24, (x, y) => (x === 0 || y === 0 || x === 95 || y === 23 ? [255, 255, 0, 255] : [20 + x, 90, 200 - y, 255])));
  const page = await openStudio(browser.context, fragment((s) => { s.seed = 3; s.fallpetal.s = [3, 2, 1, 10, 4]; }));
  await page.setInputFiles('[data-test=background-file]', file);
  await settled(page);
  const shown = {};
  for (const fit of ['stretch', 'fit', 'fill']) {
    await page.selectOption('[data-test=background-fit]', fit);
    await settled(page);
    await steps(page, 2);
    shown[fit] = await canvasPixels(page);
    const tick = await page.evaluate(() => globalThis.studio.app.stage.tick);
    const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
    const { frame, scene } = renderExportedScene(zip, tick);
    assert.match(scene, fit === 'stretch' ? /^background wide\.png$/m : new RegExp(`^background ${fit} wide\\.png$`, 'm'));
    assert.equal(differingPixels(frame, shown[fit]), 0, `${fit}: the frame differs from fxpreview's`);
    // Fitted, the 4:1 picture sits between black bars: the background's top row is black.
    const top = await page.evaluate(() => Array.from(globalThis.studio.app.stage.background.subarray(0, 192 * 4)));
    const yellow = top.filter((_, i) => i % 4 === 0 && top[i] > 200 && top[i + 1] > 200 && top[i + 2] < 60).length;
    if (fit === 'fit') assert.deepEqual([...new Set(top.filter((_, i) => i % 4 !== 3))], [0], 'black bars when fitted');
    else assert.ok(yellow > 100, `${fit}: the picture's border reaches the top row (${yellow} pixels)`);
  }
  assert.ok(differingPixels(shown.stretch, shown.fit) > 1000 && differingPixels(shown.fit, shown.fill) > 1000);
  await page.close();
});

test('text typed in a number box stays while other changes come in, and goes back if left untaken', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.fill('[data-test=petal-wind-box]', '-9');
  // Another change shows the settings again meanwhile, as a finished replay does.
  await page.evaluate(() => globalThis.studio.app.change((s) => { s.agedfilm.s[1] = 20; }));
  assert.equal(await box(page, 'film-grain'), '20');
  assert.equal(await box(page, 'petal-wind'), '-9', 'the typed text is kept');
  await page.press('[data-test=petal-wind-box]', 'Enter');
  await settled(page);
  assert.match(await script(page), /send fallpetal s,4,2,-9,14,3/);
  await page.fill('[data-test=petal-wind-box]', '5');
  await page.focus('[data-test=play]');
  assert.equal(await box(page, 'petal-wind'), '5', 'left with new text: taken');
  await settled(page);
  await page.fill('[data-test=petal-wind-box]', '7');
  await page.fill('[data-test=petal-wind-box]', '5');
  await page.evaluate(() => globalThis.studio.app.change((s) => { s.fallpetal.s[2] = 2; }));
  await page.focus('[data-test=play]');
  assert.equal(await box(page, 'petal-wind'), '2', 'typed and put back: the setting shows again');
  await page.close();
});
