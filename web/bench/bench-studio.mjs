// The studio's speed and memory in Debian's Chromium, headless: frames per second while
// playing at 60 ticks a second, the cost of one frame (tick, both Draws, the canvas) measured
// back to back, and the renderer's memory. Both effects on: agedfilm with every effect, a full
// field of petals. Prints figures; a missed target is printed, never an error.
import { chromium } from 'playwright-core';
import { readFileSync, readdirSync } from 'node:fs';
import { launchOptions, pageUrl } from '../test/browser.mjs';
import { defaultSettings } from '../src/settings.js';
import { encodeFragment } from '../src/fragment.js';
import { measureEdits } from './edit_latency.mjs';
import { measureSeek } from './timeline_seek.mjs';

const SIZES = [[1280, 720, 60], [1920, 1080, 30]];
const SECONDS = Number(process.env.BENCH_SECONDS || 5);
// The ticks at which changes made while paused are timed (1280 x 720).
const EDIT_TICKS = (process.env.BENCH_EDIT_TICKS || '0,1800,18000').split(',').map(Number);

function fragmentFor(w, h) {
  const s = defaultSettings();
  s.screen = { w, h };
  s.rate = 60;
  s.agedfilm.s = [3, 12, 10, 200, 300, 10];
  s.fallpetal.s = [1, 2, 1, 14, 3];
  s.fallpetal.fill = true;
  delete s.cues;  // the cues of these values at tick 0
  return encodeFragment(s);
}

// Resident memory of the browser's renderer processes (the page runs in one of them), in MB.
function rendererMegabytes(browserPid) {
  const children = (pid) => {
    try {
      return readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number);
    } catch { return []; }
  };
  const all = [];
  const walk = (pid) => { for (const c of children(pid)) { all.push(c); walk(c); } };
  walk(browserPid);
  let kb = 0;
  for (const pid of all) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes('--type=renderer')) continue;
      kb += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
    } catch { /* gone */ }
  }
  return kb / 1024;
}

const server = await chromium.launchServer(launchOptions());
const browser = await chromium.connect(server.wsEndpoint());
try {
  // Chromium's own share: a renderer with an empty page.
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await blank.waitForTimeout(500);
  const baseline = rendererMegabytes(server.process().pid);
  await blank.close();
  console.log(`renderer memory with an empty page: ${baseline.toFixed(0)} MB`);
  // BENCH_PART=edits times only the changes made while paused, BENCH_PART=timeline only the
  // moves of the playhead on long timelines.
  const part = process.env.BENCH_PART || '';
  for (const [w, h, target] of part ? [] : SIZES) {
    const page = await browser.newPage({ viewport: { width: 1600, height: 1000 }, reducedMotion: 'reduce' });
    await page.goto(pageUrl + fragmentFor(w, h));
    await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
    // Back to back: what one frame costs when nothing waits for the display.
    const cost = await page.evaluate(async () => {
      const { app, view } = globalThis.studio;
      for (let i = 0; i < 20; i++) { app.tickOnce(); view.render(); }
      const n = 200;
      const t0 = performance.now();
      for (let i = 0; i < n; i++) { app.tickOnce(); view.render(); }
      const perFrame = (performance.now() - t0) / n;
      const t1 = performance.now();
      for (let i = 0; i < n; i++) view.render();
      const canvas = (performance.now() - t1) / n;
      return { perFrame, canvas, draws: { ...app.stage.drawTimes }, petals: app.answers.n };
    });
    // Playing: the display's pace, 60 ticks a second asked for.
    await page.click('[data-test=play]');
    await page.waitForTimeout(1000);
    const played = await page.evaluate(async (seconds) => {
      const { app, view } = globalThis.studio;
      const t0 = app.stage.tick;
      const f0 = view.renderCount || 0;
      const start = performance.now();
      // Input waits while playing: the lateness of a task queued every 5 ms.
      let wait = 0;
      let due = performance.now() + 5;
      const probe = setInterval(() => { wait = Math.max(wait, performance.now() - due); due = performance.now() + 5; }, 5);
      await new Promise((r) => setTimeout(r, seconds * 1000));
      clearInterval(probe);
      const elapsed = (performance.now() - start) / 1000;
      return { ticks: (app.stage.tick - t0) / elapsed, frames: ((view.renderCount || 0) - f0) / elapsed, wait };
    }, SECONDS);
    const memory = rendererMegabytes(server.process().pid);
    // The page's own: both modules' memories and the script heap.
    const own = await page.evaluate(() => {
      const { app } = globalThis.studio;
      const modules = app.stage.faces.reduce((sum, f) => sum + f.m.HEAPU8.length, 0);
      return (modules + performance.memory.usedJSHeapSize) / 1048576;
    });
    await page.click('[data-test=play]');
    // Twenty changes while paused, each a new stage: the old modules must not pile up.
    for (let i = 0; i < 20; i++) {
      await page.evaluate((g) => globalThis.studio.app.change((s) => { s.agedfilm.s[1] = g; }), 10 + (i % 5));
    }
    await page.evaluate(() => globalThis.studio.app.busy);
    await page.waitForTimeout(1000);
    const afterChanges = rendererMegabytes(server.process().pid);
    const fpsBack = 1000 / cost.perFrame;
    console.log(`${w} x ${h}, both effects (${cost.petals} petals): ` +
      `playing ${played.frames.toFixed(1)} frames/s (${played.ticks.toFixed(1)} ticks/s asked 60, ` +
      `input waited at most ${played.wait.toFixed(0)} ms); ` +
      `back to back ${cost.perFrame.toFixed(2)} ms a frame = ${fpsBack.toFixed(0)} frames/s ` +
      `(agedfilm Draw ${cost.draws.agedfilm.toFixed(2)} ms, fallpetal Draw ${cost.draws.fallpetal.toFixed(2)} ms, ` +
      `canvas ${cost.canvas.toFixed(2)} ms); page memory ${own.toFixed(0)} MB (modules and script heap), ` +
      `renderer ${memory.toFixed(0)} MB, ${(memory - baseline).toFixed(0)} MB over an empty page; ` +
      `target ${target} frames/s ${Math.min(played.frames, fpsBack) >= target * 0.97 ? 'met' : 'MISSED'}, ` +
      `300 MB ${memory - baseline < 300 ? 'met' : 'MISSED'}`);
    console.log(`  right after 20 changes while paused: renderer ${afterChanges.toFixed(0)} MB, ` +
      `${(afterChanges - baseline).toFixed(0)} MB over an empty page (old modules not yet collected)`);
    await page.close();
  }
  if (part !== 'timeline') await editLatency(browser);
  if (part !== 'edits') await timelineSeek(browser);
} finally {
  await browser.close();
  await server.close();
}

async function editLatency(browser) {
  const page = await browser.newPage({ viewport: { width: 1600, height: 1000 }, reducedMotion: 'reduce' });
  await page.goto(pageUrl + fragmentFor(1280, 720));
  await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
  const f = (x) => `${x.ms.toFixed(0)} ms (input waited at most ${x.wait.toFixed(0)} ms)`;
  for (const tick of EDIT_TICKS) {
    const r = await page.evaluate(measureEdits, { tick, baseline: tick <= 1800 });
    console.log(`paused at tick ${r.tick}, 1280 x 720: petal change ${f(r.petal)}; film change ${f(r.film)}; ` +
      `both ${f(r.both)}` + (r.straight !== undefined ? `; every tick run and drawn from 0 in one go ${r.straight.toFixed(0)} ms ` +
      `(${(r.straight / r.petal.ms).toFixed(1)} x the petal change, ${(r.straight / r.film.ms).toFixed(1)} x the film change)` : '') +
      `; goal 300 ms at tick 1800 ${tick !== 1800 ? '' : (Math.max(r.petal.ms, r.film.ms, r.both.ms) <= 300 ? 'met' : 'MISSED')}` +
      `, input waits under 100 ms ${Math.max(r.petal.wait, r.film.wait, r.both.wait) < 100 ? 'met' : 'MISSED'}`);
  }
  await page.close();
}

async function timelineSeek(browser) {
  const page = await browser.newPage({ viewport: { width: 1600, height: 1000 }, reducedMotion: 'reduce' });
  await page.goto(pageUrl + fragmentFor(1280, 720));
  await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
  console.log('| timeline (1280 x 720) | go to its last tick from 0 | one tick back (run anew) | film change there | ' +
    'petal change there | the same run with every paint made | goal |');
  console.log('|---|---|---|---|---|---|---|');
  for (const seconds of [60, 600]) {
    const r = await page.evaluate(measureSeek, { seconds });
    const worst = Math.max(r.forward, r.back, r.film, r.petal);
    const ms = (x) => `${x.toFixed(0)} ms`;
    console.log(`| ${seconds} s (${r.ticks} ticks) | ${ms(r.forward)} | ${ms(r.back)} | ${ms(r.film)} | ${ms(r.petal)} | ` +
      `${ms(r.realPaints)} (${(r.realPaints / r.back).toFixed(1)} x) | 300 ms ${worst <= 300 ? 'met' : 'MISSED'} |`);
  }
  await page.close();
}
