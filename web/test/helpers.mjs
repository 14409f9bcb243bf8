// What the studio tests share: settings in the address, the canvas and files as pixels, and
// fxpreview rendering an exported scene.
import { decode as decodePng, encode as encodePng } from 'fast-png';
import { unzipSync } from 'fflate';
import { mkdtempSync, writeFileSync, readFileSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { spawnSync } from 'node:child_process';
import { defaultSettings } from '../src/settings.js';
import { encodeFragment } from '../src/fragment.js';
import { root } from './browser.mjs';

export const fxpreview = process.env.FX_PREVIEW || join(root, 'build/native/bin/fxpreview');

// A small stage keeps the tests quick; `change` edits the default settings. Without cues of
// its own the timeline is the set-up of the values at tick 0, as settings kept before the
// timeline are read; `tick` is the playhead's.
export function fragment(change = () => {}, tick = 0) {
  const s = defaultSettings();
  s.screen = { w: 192, h: 108 };
  delete s.cues;
  change(s);
  return encodeFragment(s, tick);
}

// The canvas as the browser shows it: RGBA bytes, top row first.
export async function canvasPixels(page) {
  const url = await page.evaluate(() => document.getElementById('stage').toDataURL('image/png'));
  return rgbaOf(Buffer.from(url.split(',')[1], 'base64'));
}

export function rgbaOf(pngBytes) {
  const png = decodePng(pngBytes);
  const { width, height, channels } = png;
  const out = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    for (let c = 0; c < 3; c++) out[i * 4 + c] = png.data[i * channels + c];
    out[i * 4 + 3] = channels === 4 ? png.data[i * channels + 3] : 255;
  }
  return { width, height, data: out };
}

export function pngFile(width, height, pixel) {
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) data.set(pixel(x, y), (y * width + x) * 4);
  }
  return Buffer.from(encodePng({ width, height, data, channels: 4 }));
}

// The number of pixels where two RGBA pictures of one size differ.
export function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) count++;
  }
  return count;
}

// Saves a download of the page into a fresh directory; answers its path.
export async function downloadOf(page, click) {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  const dir = mkdtempSync(join(tmpdir(), 'fx-studio-dl-'));
  const path = join(dir, download.suggestedFilename());
  await download.saveAs(path);
  return path;
}

// Unpacks an exported scene zip and renders it with fxpreview; answers the frame of `tick`.
export function renderExportedScene(zipPath, tick) {
  const dir = mkdtempSync(join(tmpdir(), 'fx-studio-scene-'));
  try {
    for (const [name, bytes] of Object.entries(unzipSync(readFileSync(zipPath)))) {
      mkdirSync(dirname(join(dir, name)), { recursive: true });
      writeFileSync(join(dir, name), bytes);
    }
    const out = join(dir, 'out.webp');
    // Exit status 3: rendered, with warnings (e.g. a sheet with transparent pixels as a file).
    const run = spawnSync(fxpreview, [join(dir, 'studio.scene'), '-o', out, '--stills', '--frames', String(tick)],
                          { encoding: 'utf8' });
    if (run.status !== 0 && run.status !== 3) throw new Error(`fxpreview failed (${run.status}): ${run.stderr}`);
    const frame = rgbaOf(readFileSync(join(dir, `out-${String(tick).padStart(4, '0')}.png`)));
    return { frame, scene: readFileSync(join(dir, 'studio.scene'), 'utf8'), warnings: run.status === 3 ? run.stderr : '' };
  } finally {
    rmSync(dir, { recursive: true, force: true });
    rmSync(dirname(zipPath), { recursive: true, force: true });
  }
}

// Unpacks an exported scene zip and renders it with fxpreview at several ticks; answers the
// frames by tick and the scene's text.
export function renderFrames(zipPath, ticks) {
  const dir = mkdtempSync(join(tmpdir(), 'fx-studio-frames-'));
  try {
    for (const [name, bytes] of Object.entries(unzipSync(readFileSync(zipPath)))) {
      mkdirSync(dirname(join(dir, name)), { recursive: true });
      writeFileSync(join(dir, name), bytes);
    }
    const out = join(dir, 'out.webp');
    const run = spawnSync(fxpreview, [join(dir, 'studio.scene'), '-o', out, '--stills', '--frames', ticks.join(',')], { encoding: 'utf8' });
    if (run.status !== 0 && run.status !== 3) throw new Error(`fxpreview failed (${run.status}): ${run.stderr}`);
    const frames = new Map(ticks.map((t) => [t, rgbaOf(readFileSync(join(dir, `out-${String(t).padStart(4, '0')}.png`)))]));
    return { frames, scene: readFileSync(join(dir, 'studio.scene'), 'utf8') };
  } finally {
    rmSync(dir, { recursive: true, force: true });
    rmSync(dirname(zipPath), { recursive: true, force: true });
  }
}

// Moves the playhead by typing its tick, and waits until the stage shows it.
export async function goToTick(page, tick) {
  await page.fill('[data-test=go-tick]', String(tick));
  await page.press('[data-test=go-tick]', 'Enter');
  await page.waitForFunction((t) => globalThis.studio.app.stage && globalThis.studio.app.stage.tick === t, tick);
  await settled(page);
}

export const cuesOf = (page) => page.evaluate(() => globalThis.studio.app.settings.cues.map((c) => `at ${c.tick} ${c.plugin} ${c.text}`));

export const tickOf = async (page) => Number((await page.textContent('[data-test=tick]')).replace('tick ', ''));

export async function steps(page, count) {
  const start = await page.evaluate(() => globalThis.studio.app.stage.tick);
  for (let i = 0; i < count; i++) await page.click('[data-test=step]');
  await page.waitForFunction((n) => globalThis.studio.app.stage.tick >= n, start + count);
  await settled(page);
}

// Waits until the app has handled everything it was given: until its queue of work stays
// the same across a task (work may queue more work when it ends, as a paste does).
// Lets `count` display frames of the page pass: what a playing stage would have moved on in.
export const framesPass = (page, count) => page.evaluate((n) => new Promise((resolve) => {
  let left = n;
  const frame = () => (--left <= 0 ? resolve() : requestAnimationFrame(frame));
  requestAnimationFrame(frame);
}), count);

export const settled = (page) => page.evaluate(async () => {
  const { app } = globalThis.studio;
  for (;;) {
    const busy = app.busy;
    await busy;
    await new Promise((resolve) => setTimeout(resolve, 0));
    if (busy === app.busy) return;
  }
});

export const lastMessage = (page) => page.textContent('.messages .message:first-child');

export const script = (page) => page.textContent('[data-test=script]');

// An uncompressed 24-bit BMP, bottom row first; pixel(x, y) gives [r, g, b] with y from the top.
export function bmpFile(width, height, pixel) {
  const stride = Math.ceil((width * 3) / 4) * 4;
  const file = Buffer.alloc(54 + stride * height);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(54, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22);
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(24, 28);
  file.writeUInt32LE(stride * height, 34);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const [r, g, b] = pixel(x, height - 1 - y);
      file.set([b, g, r], 54 + y * stride + x * 3);
    }
  }
  return file;
}
