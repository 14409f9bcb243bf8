// The page at a glance: the stage, its transport and the Script panel in view together at the
// common window sizes; the stage fitted smoothly, at 1:1 and at whole zooms exactly as its
// pixels, full screen on request; the page opens playing unless reduced motion is asked for.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { launch, openStudio, launchOptions, pageUrl } from './browser.mjs';
import { fragment, canvasPixels, rgbaOf, tickOf, framesPass } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const inView = (box, size) => box && box.x >= 0 && box.y >= 0 && box.x + box.width <= size.width + 0.5 &&
  box.y + box.height <= size.height + 0.5;

// The window at `size`, once the page has laid itself out for it.
async function resize(page, size) {
  await page.setViewportSize(size);
  await page.waitForFunction((w) => innerWidth === w, size.width);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// What must be in view together: the stage, the transport, the timeline with its playhead
// and cue marks, the Script panel's first command and Copy all.
const TOGETHER = ['#stage', '[data-test=play]', '[data-test=step]', '[data-test=go-tick]', '[data-test=tracks]',
  '[data-test=playhead]', '[data-test=cue] >> nth=0', '[data-test=script] code >> nth=0', '[data-test=copy-all]'];

test('stage, transport, timeline, the first command and Copy all are in view together at four sizes', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.screen = { w: 1280, h: 720 }; }));
  for (const size of [{ width: 1280, height: 720 }, { width: 1366, height: 768 }, { width: 1920, height: 1080 }, { width: 2560, height: 1440 }]) {
    await resize(page, size);
    for (const what of [...TOGETHER, '[data-test=petal-interval-slider]', '[data-test=start-here]']) {
      assert.ok(inView(await page.locator(what).boundingBox(), size), `${what} at ${size.width} x ${size.height}: ${JSON.stringify(await page.locator(what).boundingBox())}`);
    }
    const stage = await page.locator('#stage').boundingBox();
    // The timeline and the Script panel's first lines take their share of a short window.
    assert.ok(stage.width >= (size.height < 1000 ? 0.33 : 0.5) * size.width, `the stage is ${stage.width} wide at ${size.width}`);
    assert.ok(Math.abs(stage.width / stage.height - 16 / 9) < 0.01, 'the stage keeps its shape');
    assert.equal(await page.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight), true, 'no page scroll');
  }
  assert.match(await page.textContent('[data-test=start-here]'), /^Start here: .*Script panel/);
  await page.close();
});

// The stage's pixels as the page shows them, one canvas pixel at (x, y) seen at zoom z.
async function shownAt(page, zoom) {
  await page.selectOption('[data-test=zoom]', zoom);
  const box = await page.locator('#stage').boundingBox();
  const frame = await page.locator('[data-test=stage-frame]').boundingBox();
  const clip = { x: box.x, y: box.y, width: Math.min(box.width, frame.width), height: Math.min(box.height, frame.height) };
  return { box, shot: rgbaOf(await page.screenshot({ clip })) };
}

test('1:1 and whole zooms show each pixel of the frame exactly; fit scales smoothly', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.evaluate(() => { const { app, view } = globalThis.studio; for (let i = 0; i < 20; i++) app.tickOnce(); view.render(); });
  const frame = await canvasPixels(page);
  for (const zoom of [1, 2, 3]) {
    const { box, shot } = await shownAt(page, String(zoom));
    assert.equal(box.width, frame.width * zoom, `zoom ${zoom}: width`);
    let wrong = 0;
    for (let y = 0; y < shot.height; y++) {
      for (let x = 0; x < shot.width; x++) {
        const s = (y * shot.width + x) * 4;
        const f = (Math.floor(y / zoom) * frame.width + Math.floor(x / zoom)) * 4;
        if ([0, 1, 2].some((c) => shot.data[s + c] !== frame.data[f + c])) wrong++;
      }
    }
    assert.equal(wrong, 0, `zoom ${zoom}: pixels differing from the frame`);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('stage')).imageRendering), 'pixelated');
  }
  await page.selectOption('[data-test=zoom]', 'fit');
  const fitted = await page.locator('#stage').boundingBox();
  const room = await page.locator('[data-test=stage-frame]').boundingBox();
  assert.ok(fitted.width > frame.width * 2 && fitted.width <= room.width + 0.5 && fitted.height <= room.height + 0.5, 'fit fills its place');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('stage')).imageRendering), 'auto');
  await page.click('[data-test=full-screen]');
  await page.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.dataset.test === 'stage-frame');
  await page.waitForFunction(() => {
    const r = document.getElementById('stage').getBoundingClientRect();
    return Math.abs(r.width - innerWidth) < 1 || Math.abs(r.height - innerHeight) < 1;
  });
  await page.keyboard.press('f');
  await page.waitForFunction(() => !document.fullscreenElement);
  await page.close();
});

test('the page opens playing, and paused when the browser asks for reduced motion', async () => {
  const paused = await openStudio(browser.context, fragment());
  await framesPass(paused, 20);
  assert.equal(await tickOf(paused), 0);
  assert.equal(await paused.textContent('[data-test=play]'), 'Play');
  assert.match(await paused.textContent('[data-test=meter]'), /^paused/);
  await paused.close();
  const moving = await chromium.launch(launchOptions());
  try {
    const page = await moving.newPage({ reducedMotion: 'no-preference' });
    await page.goto(pageUrl + fragment());
    await page.waitForSelector('body[data-ready="true"]');
    await page.waitForFunction(() => globalThis.studio.app.stage.tick > 10);
    assert.equal(await page.textContent('[data-test=play]'), 'Pause');
    await page.waitForFunction(() => /^\d+ frames\/s/.test(document.querySelector('[data-test=meter]').textContent));
    // Paused, the meter no longer shows a rate.
    await page.click('[data-test=play]');
    await page.waitForFunction(() => /^paused/.test(document.querySelector('[data-test=meter]').textContent));
  } finally {
    await moving.close();
  }
});
