// The game script printed through the page's face on the real modules, against the native
// fxpreview's --print-script of the same scene file, byte for byte: the kit's example scenes
// beside their pictures and the tests' own scenes with later cues, with either shell's copy
// hints, and the page's export as studio.scene.
// usage: script_test.js WASM_BIN_DIR FXPREVIEW SOURCE_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { loadFxModule } = require('./fx_module.js');

const [binDir, fxpreview, sourceDir] = process.argv.slice(2);
const FX_OK = 0, FX_BAD_ARGUMENT = 3;
const HINTS = { cmd: 0, sh: 1 };

function previewerScript(folder, name, shell) {
  try {
    return execFileSync(fxpreview, ['--print-script', '--copy-hints', shell, name],
      { cwd: folder, stdio: ['ignore', 'pipe', 'ignore'] }).toString('utf8');
  } catch (error) {
    // Status 3: printed with warnings.
    if (error.status === 3) return error.stdout.toString('utf8');
    throw error;
  }
}

function faceScript(fx, name, text, hints) {
  const nameBytes = Buffer.from(name, 'utf8');
  return fx.withBytes(nameBytes, (np, nn) => fx.withBytes(Buffer.from(text, 'utf8'), (p, n) => {
    const status = fx.m._fx_print_named_script(np, nn, p, n, hints);
    return { status, script: fx.text(fx.m._fx_script_text()), error: fx.lastError() };
  }));
}

const scenes = ['examples', 'tests/page'].flatMap((folder) =>
  fs.readdirSync(path.join(sourceDir, folder)).filter((f) => f.endsWith('.scene'))
    .map((f) => path.join(sourceDir, folder, f)));

for (const plugin of ['agedfilm', 'fallpetal']) {
  test(`${plugin}: every scene prints as fxpreview prints it`, async () => {
    assert.ok(scenes.length >= 6);
    const fx = await loadFxModule(binDir, plugin);
    for (const scene of scenes) {
      const name = path.basename(scene);
      const text = fs.readFileSync(scene, 'utf8');
      for (const shell of ['cmd', 'sh']) {
        const printed = faceScript(fx, name, text, HINTS[shell]);
        assert.strictEqual(printed.status, FX_OK, printed.error);
        const expected = previewerScript(path.dirname(scene), name, shell);
        assert.match(expected, / as a game script/);
        assert.strictEqual(printed.script, expected, `${name} for ${shell}`);
      }
    }
  });
}

test('fx_print_script prints the export as studio.scene with cmd\'s hints', async () => {
  const fx = await loadFxModule(binDir, 'fallpetal');
  const text = fs.readFileSync(path.join(sourceDir, 'tests/page/later-cues-petals.scene'), 'utf8');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'script-test-'));
  try {
    fs.writeFileSync(path.join(folder, 'studio.scene'), text, { flag: 'wx' });
    const status = fx.withText(text, (p, n) => fx.m._fx_print_script(p, n));
    assert.strictEqual(status, FX_OK, fx.lastError());
    const printed = fx.text(fx.m._fx_script_text());
    assert.match(printed, /^# studio\.scene as a game script/);
    assert.strictEqual(printed, previewerScript(folder, 'studio.scene', 'cmd'));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('a scene fxpreview refuses is refused with its message', async () => {
  const fx = await loadFxModule(binDir, 'agedfilm');
  const printed = faceScript(fx, 'studio.scene', 'screen 64 48\nplugin agedfilm\ntics 3\n', HINTS.cmd);
  assert.strictEqual(printed.status, FX_BAD_ARGUMENT);
  assert.match(printed.error, /^studio\.scene:3: /);
  assert.strictEqual(printed.script, '');
});
