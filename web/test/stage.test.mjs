// The stage in a real browser: what the canvas shows against the background and against
// fxpreview's frames of the exported scene.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, downloadOf, renderExportedScene, steps, settled, tickOf } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const both = (s) => {
  s.seed = 4242;
  s.agedfilm.s = [2, 8, 6, 150, 300, 10];
  s.fallpetal.s = [3, 2, 1, 10, 4];
};

test('film off leaves the canvas byte for byte the background', async () => {
  for (const bg of [{ kind: 'color', color: '#123456' }, { kind: 'builtin', color: '#000000' }]) {
    const page = await openStudio(browser.context, fragment((s) => {
      s.background = { ...s.background, ...bg };
      s.fallpetal.on = false;
      s.agedfilm.s = [-1, 30, 20, 400, 400, 10];
    }));
    await steps(page, 3);
    const shown = await canvasPixels(page);
    const background = await page.evaluate(() => Array.from(globalThis.studio.app.stage.background));
    assert.deepEqual(Array.from(shown.data), background);
    if (bg.kind === 'color') {
      for (let i = 0; i < shown.data.length; i += 4) {
        assert.deepEqual(Array.from(shown.data.subarray(i, i + 4)), [0x12, 0x34, 0x56, 255]);
      }
    }
    await page.close();
  }
});

test('the canvas at tick N equals fxpreview\'s frame of the exported scene, both effects on', async () => {
  const cases = [
    { name: 'paused edits', play: false, order: ['agedfilm', 'fallpetal'] },
    { name: 'edits while playing', play: true, order: ['fallpetal', 'agedfilm'] },
    { name: 'every-draw flag and t', play: false, order: ['agedfilm', 'fallpetal'], everyDraw: true, t: true },
  ];
  for (const c of cases) {
    const page = await openStudio(browser.context, fragment((s) => { both(s); s.order = c.order; }));
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    await steps(page, 6);
    if (c.everyDraw) {
      await page.check('[data-test=film-every]');
      await settled(page);
    }
    if (c.play) {
      await page.click('[data-test=play]');
      await page.waitForFunction(() => globalThis.studio.app.stage.tick > 14);
    }
    await page.fill('[data-test=film-grain-box]', '14');
    await page.press('[data-test=film-grain-box]', 'Enter');
    await page.fill('[data-test=petal-wind-box]', '-3');
    await page.press('[data-test=petal-wind-box]', 'Enter');
    await settled(page);
    if (c.play) {
      await page.waitForFunction(() => globalThis.studio.app.stage.tick > 24);
      await page.click('[data-test=play]');
      await settled(page);
    } else {
      await page.click('[data-test=petal-f]');
      await steps(page, 5);
    }
    if (c.t) {
      await page.fill('[data-test=petal-t-interval]', '-20');
      await page.press('[data-test=petal-t-interval]', 'Enter');
      await page.fill('[data-test=petal-t-wind]', '-4');
      await page.press('[data-test=petal-t-wind]', 'Enter');
      await page.click('[data-test=petal-t]');
      await settled(page);
      // The plug-in did the sums: interval 3 - 20 is held at 1, wind -3 - 4.
      assert.equal(await page.inputValue('[data-test=petal-interval-box]'), '1');
      assert.equal(await page.inputValue('[data-test=petal-wind-box]'), '-7');
      await steps(page, 2);
    }
    const tick = await tickOf(page);
    const shown = await canvasPixels(page);
    const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
    const { frame, scene } = renderExportedScene(zip, tick);
    assert.match(scene, /at \d+ agedfilm s,2,14,6,150,300,10/, c.name);
    assert.match(scene, /seed 4242/);
    assert.match(scene, c.everyDraw ? /plugin agedfilm 1/ : /plugin agedfilm 0/);
    if (c.t) assert.match(scene, /at \d+ fallpetal t,-20,0,-4,0,0/);
    assert.equal(frame.width, shown.width);
    assert.equal(differingPixels(frame, shown), 0, `${c.name}: tick ${tick} differs from fxpreview`);
    assert.deepEqual(requests.filter((u) => !/^(file|data|blob):/.test(u)), [], 'the page asked the network');
    await page.close();
  }
});

function noise({ data }) {
  let sum = 0; let sq = 0; const n = data.length / 4;
  for (let i = 0; i < data.length; i += 4) {
    const v = data[i + 1];
    sum += v;
    sq += v * v;
  }
  return Math.sqrt(sq / n - (sum / n) ** 2);
}

test('grain from 0 to 20 raises the frame\'s noise', async () => {
  const page = await openStudio(browser.context, fragment((s) => {
    s.background = { ...s.background, kind: 'color', color: '#808080' };
    s.fallpetal.on = false;
    s.agedfilm.s = [0, 0, 0, 0, 0, 10];
  }));
  await steps(page, 2);
  const flat = noise(await canvasPixels(page));
  await page.fill('[data-test=film-grain-box]', '20');
  await page.press('[data-test=film-grain-box]', 'Enter');
  await settled(page);
  await steps(page, 1);
  const grainy = noise(await canvasPixels(page));
  assert.equal(flat, 0);
  assert.ok(grainy > 5, `noise ${grainy} at grain 20`);
  await page.close();
});

test('f puts petals on screen and n reports them', async () => {
  const page = await openStudio(browser.context, fragment((s) => {
    s.background = { ...s.background, kind: 'color', color: '#000040' };
    s.agedfilm.on = false;
    s.fallpetal.fill = false;
    s.fallpetal.s = [3, 2, 0, 0, 0];
  }));
  const bg = { data: new Uint8Array(await page.evaluate(() => Array.from(globalThis.studio.app.stage.background))) };
  const before = differingPixels(await canvasPixels(page), bg);
  const countBefore = Number((await page.textContent('[data-test=answers]')).match(/n: (\d+)/)[1]);
  await page.click('[data-test=petal-f]');
  await settled(page);
  const after = differingPixels(await canvasPixels(page), bg);
  const countAfter = Number((await page.textContent('[data-test=answers]')).match(/n: (\d+)/)[1]);
  assert.ok(countBefore <= 3, `petals before f: ${countBefore}`);
  assert.ok(countAfter > 20, `petals after f: ${countAfter}`);
  assert.ok(after > before + 200, `petal pixels before ${before}, after ${after}`);
  assert.match(await page.textContent('[data-test=answers]'), /g: s\|3,2,0,0,0/);
  await page.close();
});

test('a trap inside a module shows a banner and restarts the stage from the last good settings', async () => {
  const page = await openStudio(browser.context, fragment(both));
  await steps(page, 4);
  const good = await canvasPixels(page);
  await page.evaluate(() => {
    // A function whose only instruction traps, in place of the film's Draw.
    const bytes = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 127, 3, 2, 1, 0,
      7, 5, 1, 1, 102, 0, 0, 10, 5, 1, 3, 0, 0, 11]);
    const trap = new WebAssembly.Instance(new WebAssembly.Module(bytes)).exports.f;
    globalThis.studio.app.stage.face('agedfilm').m._fx_draw = trap;
  });
  await page.click('[data-test=step]');
  await page.waitForSelector('.banner:not([hidden])');
  await settled(page);
  assert.match(await page.textContent('.banner'), /stopped with a fault.*restarted from the last good settings/);
  assert.equal(await tickOf(page), 0);
  await steps(page, 4);
  assert.equal(differingPixels(await canvasPixels(page), good), 0, 'the restarted stage plays as before');
  await page.close();
});

test('before/after shows the background alone left of the line', async () => {
  const page = await openStudio(browser.context, fragment(both));
  await steps(page, 2);
  const full = await canvasPixels(page);
  await page.check('[data-test=split]');
  const box = await page.locator('.stage-box').boundingBox();
  await page.mouse.click(box.x + box.width / 4, box.y + box.height / 2);
  const split = await canvasPixels(page);
  const background = await page.evaluate(() => Array.from(globalThis.studio.app.stage.background));
  const { width, height } = split;
  const line = Math.round(width / 4);
  let left = 0; let right = 0;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const expected = x < line ? background : full.data;
      for (let c = 0; c < 3; c++) if (split.data[i + c] !== expected[i + c]) { if (x < line) left++; else right++; }
    }
  }
  assert.equal(left, 0, 'left of the line: the background');
  assert.equal(right, 0, 'right of the line: the frame');
  assert.ok(differingPixels(full, { data: new Uint8Array(background) }) > 1000, 'the effects show at all');
  await page.close();
});
