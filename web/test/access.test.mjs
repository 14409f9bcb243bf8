// Every control can be reached and has a name that a screen reader says.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openStudio } from './browser.mjs';
import { fragment } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('every control has an accessible name and none is out of the tab order', async () => {
  const page = await openStudio(browser.context, fragment());
  const unnamed = await page.evaluate(() => {
    const controls = [...document.querySelectorAll('input, select, textarea, button')];
    return controls.filter((c) => {
      const named = c.labels?.length || c.getAttribute('aria-label') || (c.tagName === 'BUTTON' && c.textContent.trim());
      return !named || c.tabIndex < 0;
    }).map((c) => c.outerHTML.slice(0, 80));
  });
  assert.deepEqual(unnamed, []);
  // The tab key reaches the transport, the timeline (its moves, its cue marks), then the
  // Script panel's Copy all and first Copy, before the panels' controls.
  const order = [];
  for (let i = 0; i < 150; i++) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.dataset.test || ''));
  }
  const firstCopy = await page.getAttribute('[data-test=script] button >> nth=0', 'data-test');
  for (const key of ['play', 'step', 'restart', 'rate-slider', 'seed', 'split', 'zoom', 'full-screen', 'home', 'go-tick',
    'end', 'loop-on', 'cue', 'ramp-open', 'copy-all', firstCopy, 'petal-interval-slider', 'film-grain-slider', 'screen-size',
    'background']) assert.ok(order.includes(key), key);
  assert.ok(order.indexOf(firstCopy) < order.indexOf('petal-interval-slider'),
    `the first Copy after ${order.indexOf(firstCopy) + 1} presses of Tab, before the panels`);
  assert.ok(order.indexOf('copy-all') < order.indexOf(firstCopy), 'Copy all stands before the lines');
  await page.close();
});
