// What the Script panel hands over works in the game: the copied set-up, played by fxpreview
// with the files of the scene zip, shows what the canvas shows, and names nothing built in
// that the page made up.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { spawnSync } from 'node:child_process';
import { unzipSync } from 'fflate';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, downloadOf, fxpreview, pngFile, rgbaOf, settled, steps, tickOf } from './helpers.mjs';

let browser;
before(async () => {
  browser = await launch();
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write']);
});
after(async () => { await browser.close(); });

// The copied script as a scene: its sprite and plug-in loads, its sends at the ticks its
// waits reach, and what the page alone knows (screen, background, seed) from the test.
function sceneOfScript(text, { width, height, background, seed, tick }) {
  const lines = [`screen ${width} ${height}`, `background ${background}`, `seed ${seed}`,
    `ticks ${tick + 1}`, 'output out.webp', `frames ${tick}`];
  const commands = [];
  let now = 0;
  for (const line of text.split('\n')) {
    if (line.startsWith('#') || !line) continue;
    const [word, name, ...rest] = line.split(' ');
    if (word === 'sprite') lines.push(line);
    else if (word === 'plugin') lines.push(`plugin ${name.replace(/\.dll$/, '')}${rest.length ? ` ${rest.join(' ')}` : ''}`);
    else if (word === 'send') commands.push(`at ${now} ${name} ${rest.join(' ')}`);
    else if (word === 'wait') now += Number(name);
    else throw new Error(`not a statement of the set-up: ${line}`);
  }
  return `${[...lines, ...commands].join('\n')}\n`;
}

function renderWithZipFiles(scene, zipPath, tick) {
  const dir = mkdtempSync(join(tmpdir(), 'fx-studio-script-'));
  try {
    for (const [name, bytes] of Object.entries(unzipSync(readFileSync(zipPath)))) {
      if (name !== 'studio.scene') writeFileSync(join(dir, name), bytes);
    }
    writeFileSync(join(dir, 'game.scene'), scene);
    const run = spawnSync(fxpreview, [join(dir, 'game.scene'), '-o', join(dir, 'out.webp')], { encoding: 'utf8' });
    assert.equal(run.status, 0, `fxpreview: ${run.stderr}`);
    return rgbaOf(readFileSync(join(dir, `out-${String(tick).padStart(4, '0')}.png`)));
  } finally {
    rmSync(dir, { recursive: true, force: true });
    rmSync(dirname(zipPath), { recursive: true, force: true });
  }
}

// A sheet of 4 cells that keys: green behind, a square of colour in each cell.
const leaf = pngFile(40, 10, (x, y) => (x % 10 > 2 && x % 10 < 8 && y > 2 && y < 8 ? [230, 120 + 30 * Math.floor(x / 10), 160, 255] : [0, 255, 0, 255]));

test('far petal layers alone, from the copied set-up and the zip\'s files, render as on the canvas', async () => {
  const cases = [
    { name: 'picture files', kind: 'files', clear: /\nsend fallpetal i,studio-clear\.bmp,1,leaf\.png,4,leaf\.png,4\n/ },
    { name: 'host sprites', kind: 'sprites', clear: /sprite 11 1 studio-clear\.png/ },
  ];
  for (const c of cases) {
    const page = await openStudio(browser.context, fragment((s) => {
      s.background = { ...s.background, kind: 'color', color: '#203050' };
      s.agedfilm.on = false;
      s.seed = 31;
      s.fallpetal.s = [2, 2, 1, 10, 4];
    }));
    await page.setInputFiles('[data-test=add-pictures]', { name: 'leaf.png', mimeType: 'image/png', buffer: leaf });
    await page.waitForFunction(() => globalThis.studio.app.pictures.has('leaf.png'));
    const ok = await page.evaluate((kind) => globalThis.studio.app.change((s) => {
      s.fallpetal.kind = kind;
      s.fallpetal.layers = [{ on: false, sprite: 1, picture: '', cells: 1 },
        { on: true, sprite: 2, picture: 'leaf.png', cells: 4 }, { on: true, sprite: 3, picture: 'leaf.png', cells: 4 }];
    }), c.kind);
    assert.ok(ok, c.name);
    await settled(page);
    await steps(page, 6);
    const tick = await tickOf(page);
    const shown = await canvasPixels(page);
    await page.click('[data-test=copy-all]');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.doesNotMatch(copied, /builtin:blank|2147483647/, c.name);
    assert.match(copied, c.clear, c.name);
    for (const line of copied.split('\n').filter((l) => /builtin:/.test(l) && !l.startsWith('#'))) {
      const above = copied.split('\n')[copied.split('\n').indexOf(line) - 1];
      assert.match(above, /^# .*(builtin:.* is drawn by fxpreview|names pictures drawn by fxpreview)/, `${c.name}: “${line}” is marked`);
    }
    const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
    const frame = renderWithZipFiles(sceneOfScript(copied, { width: 192, height: 108, background: '#203050', seed: 31, tick }), zip, tick);
    assert.equal(differingPixels(frame, shown), 0, `${c.name}: fxpreview's frame of tick ${tick}`);
    const petals = differingPixels(shown, { data: new Uint8Array(await page.evaluate(() => Array.from(globalThis.studio.app.stage.background))) });
    assert.ok(petals > 50, `${c.name}: the far layers show (${petals} pixels)`);
    await page.close();
  }
});
