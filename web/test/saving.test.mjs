// Saving what is on screen: a PNG of the frame, an animated GIF of the next ticks, a WebM.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import omggif from 'omggif';
import { gifDelay } from '../src/gif_delays.js';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, downloadOf, rgbaOf, settled, steps, tickOf } from './helpers.mjs';

const { GifReader } = omggif;
// The palette's error, as measured on the landscape under both effects (a palette of 256
// colours per frame, no dithering); see docs/studio.md.
const GIF_LARGEST_ERROR = 32;
const GIF_MEAN_ERROR = 3;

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

// The GIF's frames as a viewer shows them: each frame drawn over what the one before left
// (the only disposal the page writes), RGBA.
function gifFrames(bytes) {
  const reader = new GifReader(bytes);
  const frames = [];
  const screen = new Uint8Array(reader.width * reader.height * 4);
  for (let k = 0; k < reader.numFrames(); k++) {
    assert.ok([0, 1].includes(reader.frameInfo(k).disposal), `frame ${k}: disposal ${reader.frameInfo(k).disposal}`);
    reader.decodeAndBlitFrameRGBA(k, screen);
    frames.push({ data: screen.slice(), delay: reader.frameInfo(k).delay });
  }
  return { width: reader.width, height: reader.height, frames };
}

// The largest and the mean difference of one colour sample between two frames.
function sampleError(a, b) {
  let largest = 0; let sum = 0; let count = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a.data[i + c] - b.data[i + c]);
      largest = Math.max(largest, d);
      sum += d;
      count++;
    }
  }
  return { largest, mean: sum / count };
}

// The canvas after each of the next `count` steps of a page opened on `hash`.
async function steppedFrames(hash, count) {
  const page = await openStudio(browser.context, hash);
  const frames = [];
  for (let k = 0; k < count; k++) {
    await steps(page, 1);
    frames.push(await canvasPixels(page));
  }
  await page.close();
  return frames;
}

async function savedGif(hash, seconds) {
  const page = await openStudio(browser.context, hash);
  await page.fill('[data-test=record-seconds-box]', String(seconds));
  await page.press('[data-test=record-seconds-box]', 'Enter');
  const file = await downloadOf(page, () => page.click('[data-test=save-gif]'));
  await settled(page);
  const tick = await tickOf(page);
  const shown = await canvasPixels(page);
  await page.close();
  return { gif: readFileSync(file), tick, shown };
}

test('the GIF decodes, frame by frame, to the frames the canvas shows', async () => {
  const cases = [
    // One colour a frame, changing with the flicker: a palette per frame holds it exactly.
    { name: 'flat colour with flicker and scratches', exact: true, change: (s) => {
      s.background = { ...s.background, kind: 'color', color: '#406080' };
      s.fallpetal.on = false;
      s.agedfilm.s = [0, 0, 20, 300, 0, 10];
    } },
    // The landscape under both effects: within the palette's error.
    { name: 'both effects over the landscape', exact: false, change: (s) => { s.seed = 777; } },
    // Petals alone: most pixels stay from frame to frame and are left transparent.
    { name: 'petals alone over the landscape', exact: false, change: (s) => { s.seed = 777; s.agedfilm.on = false; } },
  ];
  for (const c of cases) {
    const hash = fragment((s) => { s.rate = 10; c.change(s); });
    const { gif, tick, shown } = await savedGif(hash, 2);
    const decoded = gifFrames(gif);
    assert.equal(decoded.width, 192, c.name);
    assert.equal(decoded.height, 108, c.name);
    assert.equal(decoded.frames.length, 20, `${c.name}: one frame per tick`);
    assert.equal(tick, 20, `${c.name}: the stage moved on by the recorded ticks`);
    assert.equal(decoded.frames.reduce((sum, f) => sum + f.delay, 0), 200, `${c.name}: 2 s of GIF`);
    const expected = await steppedFrames(hash, 20);
    assert.equal(differingPixels(expected[19], shown), 0, `${c.name}: the stepped page shows the recorded page's last frame`);
    decoded.frames.forEach((frame, k) => {
      const { largest, mean } = sampleError(frame, expected[k]);
      if (c.exact) assert.equal(largest, 0, `${c.name}: frame ${k}`);
      else {
        assert.ok(largest <= GIF_LARGEST_ERROR, `${c.name}: frame ${k}: a sample off by ${largest}`);
        assert.ok(mean <= GIF_MEAN_ERROR, `${c.name}: frame ${k}: mean error ${mean.toFixed(2)}`);
      }
    });
  }
});

test('GIF delays add up to the ticks at every rate', () => {
  for (const rate of [7, 10, 24, 30, 50, 60]) {
    let sum = 0;
    for (let k = 0; k < rate; k++) sum += gifDelay(k, rate);
    // Past 50 ticks a second the 2-hundredths floor makes the GIF slower, as browsers would.
    assert.equal(sum, rate <= 50 ? 100 : 2 * rate, `rate ${rate}`);
  }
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
