// Changes made while paused at a late tick: a change that comes while another is applied is
// taken with it, and the frame at the end is the frame fxpreview plays from the exported
// scene.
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

test('two changes while paused at a late tick, the second made while the first is applied, are both taken', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.screen = { w: 1280, h: 720 }; s.seed = 77; }));
  await runTo(page, 900);
  // The second change arrives while the first one's replay is under way.
  await page.evaluate(() => {
    const { app } = globalThis.studio;
    app.change((s) => { s.agedfilm.s[1] = 20; });
    app.change((s) => { s.fallpetal.s[2] = -5; });
  });
  await settled(page);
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
