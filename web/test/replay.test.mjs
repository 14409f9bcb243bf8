// Changes made while paused at a late tick: the page answers while the new settings are run
// up to the tick on screen, a newer change takes over a replay in progress, and the frame at
// the end is the frame fxpreview plays from the exported scene.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, downloadOf, renderExportedScene, settled, tickOf } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const setBox = async (page, key, value) => {
  await page.fill(`[data-test=${key}-box]`, value);
  await page.press(`[data-test=${key}-box]`, 'Enter');
};

// Runs the stage to `tick` at once (the play loop's ticks, without waiting for the display).
const runTo = (page, tick) => page.evaluate((n) => {
  const { app, view } = globalThis.studio;
  while (app.stage.tick < n) app.tickOnce();
  view.render();
}, tick);

async function sameAsFxpreview(page, what) {
  const tick = await tickOf(page);
  const shown = await canvasPixels(page);
  const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
  const { frame } = renderExportedScene(zip, tick);
  assert.equal(differingPixels(frame, shown), 0, `${what}: tick ${tick} differs from fxpreview`);
}

const progressTick = (page) => page.evaluate(() => {
  const m = /tick (\d+) of/.exec(document.querySelector('[data-test=progress-text]').textContent);
  return m ? Number(m[1]) : -1;
});

// Holds every replay at its slices until released: the test acts while one is known to run.
const holdReplays = (page) => page.evaluate(() => {
  const watch = globalThis.studio.app.replayWatch;
  watch.progressAfterMs = 0;
  watch.held = [];
  watch.onSlice = (done, total, serial) => new Promise((resolve) => watch.held.push({ serial, resolve }));
});
// Lets the replays held so far go on; the hook stays for the next slices.
const letGo = (page) => page.evaluate(() => {
  for (const { resolve } of globalThis.studio.app.replayWatch.held.splice(0)) resolve();
});
const releaseReplays = (page) => page.evaluate(() => {
  const watch = globalThis.studio.app.replayWatch;
  watch.onSlice = null;
  for (const { resolve } of watch.held.splice(0)) resolve();
});
const heldSlices = (page) => page.evaluate(() => globalThis.studio.app.replayWatch.held.length);

test('a change while paused at a late tick keeps the page answering, a newer one takes over', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.screen = { w: 1280, h: 720 }; s.seed = 77; }));
  await runTo(page, 900);
  await holdReplays(page);
  await setBox(page, 'film-grain', '20');
  // The replay from tick 0 stops at its first slice; its progress shows and the page answers.
  await page.waitForFunction(() => globalThis.studio.app.replayWatch.held.length === 1);
  const first = await page.evaluate(() => globalThis.studio.app.replayWatch.held[0].serial);
  await page.waitForSelector('[data-test=progress]:not([hidden])');
  assert.equal(await page.evaluate(() => globalThis.studio.app.rebuilding), true);
  const reached = await progressTick(page);
  assert.ok(reached > 0 && reached < 900, `progress at tick ${reached}`);
  await setBox(page, 'petal-wind', '-5');
  assert.equal(await page.inputValue('[data-test=petal-wind-box]'), '-5', 'the page answers during the replay');
  assert.equal(await heldSlices(page), 1, 'the replay waits where it was held');
  // Let go, the replay in progress gives way to the newer one, which runs from tick 0 again.
  await letGo(page);
  // The next slice held is the newer replay's: the first gave up without another slice.
  const next = await page.waitForFunction(() => {
    const [slice] = globalThis.studio.app.replayWatch.held;
    return slice && { serial: slice.serial };
  }).then(async (h) => (await h.jsonValue()).serial);
  assert.equal(next, first + 1, 'the replay in progress gave way to the newer one');
  await releaseReplays(page);
  await settled(page);
  assert.equal(await page.isHidden('[data-test=progress]'), true);
  assert.equal(await tickOf(page), 900);
  assert.equal(await page.inputValue('[data-test=film-grain-box]'), '20', 'the first change is kept');
  assert.equal(await page.inputValue('[data-test=petal-wind-box]'), '-5');
  await sameAsFxpreview(page, 'after two changes at tick 900');
  await page.close();
});

test('changes while paused take over the plug-in they leave alone, in either drawing order', async () => {
  for (const order of [['agedfilm', 'fallpetal'], ['fallpetal', 'agedfilm']]) {
    const page = await openStudio(browser.context, fragment((s) => { s.order = order; s.seed = 9; }));
    await runTo(page, 45);
    await page.click('[data-test=petal-e]');
    await settled(page);
    for (const [key, value] of [['film-grain', '25'], ['petal-wind', '-4'], ['film-scratches', '600'], ['petal-sway', '30']]) {
      await setBox(page, key, value);
      await settled(page);
      await sameAsFxpreview(page, `${order.join(' then ')}, ${key} ${value}`);
    }
    await page.close();
  }
});
