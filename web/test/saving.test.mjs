// Saving what is on screen: a PNG of the frame, an animated GIF of the next ticks, a WebM.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, downloadOf, rgbaOf, settled, steps, tickOf } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('the PNG holds the frame on screen', async () => {
  const page = await openStudio(browser.context, fragment());
  await steps(page, 2);
  const shown = await canvasPixels(page);
  const file = await downloadOf(page, () => page.click('[data-test=save-png]'));
  assert.match(file, /studio-2\.png$/);
  assert.equal(differingPixels(rgbaOf(readFileSync(file)), shown), 0);
  await page.close();
});

test('the GIF has one frame per tick of the length asked for, and the stage moves on', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.rate = 10; }));
  await page.fill('[data-test=record-seconds-box]', '2');
  await page.press('[data-test=record-seconds-box]', 'Enter');
  const file = await downloadOf(page, () => page.click('[data-test=save-gif]'));
  await settled(page);
  const gif = readFileSync(file);
  assert.equal(gif.subarray(0, 6).toString('latin1'), 'GIF89a');
  assert.equal(gif.readUInt16LE(6), 192);
  assert.equal(gif.readUInt16LE(8), 108);
  // One graphic control block per frame.
  let frames = 0;
  for (let i = 0; i + 2 < gif.length; i++) if (gif[i] === 0x21 && gif[i + 1] === 0xf9 && gif[i + 2] === 4) frames++;
  assert.equal(frames, 20);
  assert.equal(await tickOf(page), 20);
  await page.close();
});

test('the WebM recording is a video file', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.fill('[data-test=record-seconds-box]', '1');
  await page.press('[data-test=record-seconds-box]', 'Enter');
  const file = await downloadOf(page, () => page.click('[data-test=save-webm]'));
  const webm = readFileSync(file);
  assert.deepEqual([...webm.subarray(0, 4)], [0x1a, 0x45, 0xdf, 0xa3], 'EBML header');
  assert.ok(webm.length > 1000, `${webm.length} bytes`);
  await page.close();
});
