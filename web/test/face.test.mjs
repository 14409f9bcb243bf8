// The page's face calls that a game does not have: the game script printed through the
// module by fxpreview's own printer, the same bytes as fxpreview's print of the scene the
// page exports; and a paint's state changes without its pixel work.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { spawnSync } from 'node:child_process';
import { unzipSync } from 'fflate';
import { launch, openStudio } from './browser.mjs';
import { fragment, downloadOf, fxpreview, settled, steps } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// The scene zip unpacked; answers fxpreview's --print-script of its studio.scene, for a shell.
function unpack(zipPath) {
  const dir = mkdtempSync(join(tmpdir(), 'fx-studio-print-'));
  for (const [name, bytes] of Object.entries(unzipSync(readFileSync(zipPath)))) {
    mkdirSync(dirname(join(dir, name)), { recursive: true });
    writeFileSync(join(dir, name), bytes, { flag: 'wx' });
  }
  rmSync(dirname(zipPath), { recursive: true, force: true });
  return dir;
}

function previewerScript(dir, shell) {
  const run = spawnSync(fxpreview, ['--print-script', '--copy-hints', shell, 'studio.scene'],
                        { cwd: dir, encoding: 'utf8' });
  if (run.status !== 0 && run.status !== 3) throw new Error(`fxpreview failed (${run.status}): ${run.stderr}`);
  return run.stdout;
}

test('the exported scene prints through the face as fxpreview prints it, for either shell', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.seed = 5; }));
  await page.click('[data-test=play]');
  await steps(page, 3);
  const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
  const dir = unpack(zip);
  try {
    const text = readFileSync(join(dir, 'studio.scene'), 'utf8');
    for (const shell of ['cmd', 'sh']) {
      const printed = await page.evaluate(([t, sh]) => globalThis.studio.app.reader.printScript(t, { shell: sh }), [text, shell]);
      assert.match(printed, /^# studio\.scene as a game script/);
      assert.equal(printed, previewerScript(dir, shell), shell);
    }
    // The default is the page's export as fxpreview.exe prints it: cmd's copy hints.
    const byDefault = await page.evaluate((t) => globalThis.studio.app.reader.printScript(t), text);
    assert.equal(byDefault, previewerScript(dir, 'cmd'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a scene fxpreview refuses throws with its message', async () => {
  const page = await openStudio(browser.context, fragment());
  const error = await page.evaluate(() => {
    try {
      globalThis.studio.app.reader.printScript('screen 64 48\nplugin agedfilm\ntics 3\n');
      return null;
    } catch (e) {
      return { message: e.message, status: e.status };
    }
  });
  assert.equal(error.status, 3);
  assert.match(error.message, /studio\.scene:3: /);
});

test('drawStateOnly leaves the frame as it is', async () => {
  const page = await openStudio(browser.context, fragment());
  await settled(page);
  const same = await page.evaluate(() => {
    const film = globalThis.studio.app.stage.faces.find((f) => f.name === 'agedfilm');
    const before = film.frameBgr().slice();
    film.timer();
    film.drawStateOnly();
    const after = film.frameBgr();
    return before.length > 0 && before.every((b, k) => b === after[k]);
  });
  assert.equal(same, true);
});
