// The same frames from the native previewer and from the page modules under Node.js: the
// built-in scenes and two scenes that stack both plug-ins, with a fixed seed, compared byte
// for byte at ticks 0, 30, 60 and 90; scenes with agedfilm also with its scalar ghost pass
// (the module agedfilm-scalar) in place of the WebAssembly SIMD one, and scenes with
// fallpetal with its plain blits (fallpetal-plain). Given the Windows
// previewer, the same frames also from the DLLs under Wine (exit 77, a skipped test, where
// the Windows previewer has not been built, or where Wine cannot be had, except on CI).
// usage: cross_build_test.js WASM_BIN_DIR FXPREVIEW SCENE_DIR SCRATCH_DIR [FXPREVIEW_EXE]
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { readPng } = require('./png_file.js');
const { playScene } = require('./scene_player.js');

const [binDir, fxpreview, sceneDir, scratch, fxpreviewExe] = process.argv.slice(2);
const ticks = [0, 30, 60, 90];
const seed = 20261222;

// The frames a previewer writes beside its animation, run in its own folder of the scratch
// directory (the Windows one is given scene files by names relative to it).
function previewerFrames(command, prefix, folder, name, sceneArguments) {
  const where = path.join(scratch, folder);
  fs.mkdirSync(where, { recursive: true });
  execFileSync(command, [...prefix, ...sceneArguments, '--seed', String(seed), '--frames',
    ticks.join(','), '--output', `${name}.webp`], { cwd: where, stdio: ['ignore', 'ignore', 'inherit'] });
  const frames = new Map();
  for (const tick of ticks) {
    frames.set(tick, readPng(path.join(where, `${name}-${String(tick).padStart(4, '0')}.png`)).rgba);
  }
  return frames;
}

function nativeFrames(name, sceneArguments) {
  return previewerFrames(fxpreview, [], 'linux', name, sceneArguments);
}

function windowsFrames(name, sceneArguments) {
  const where = path.join(scratch, 'windows');
  fs.mkdirSync(where, { recursive: true });
  const relative = sceneArguments.map((argument) => {
    if (!argument.endsWith('.scene')) return argument;
    fs.copyFileSync(argument, path.join(where, path.basename(argument)));
    return path.basename(argument);
  });
  return previewerFrames('wine', [fxpreviewExe], 'windows', name, relative);
}

function wineAvailable() {
  try {
    execFileSync('wine', ['--version'], { stdio: 'ignore' });
    return fs.existsSync('/usr/lib/wine/wine');
  } catch {
    return false;
  }
}

function firstDifference(a, b) {
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return i;
  return -1;
}

function expectSame(name, native, page) {
  for (const tick of ticks) {
    const a = native.get(tick), b = page.get(tick);
    assert.strictEqual(b.length, a.length, `${name} tick ${tick}: frame size`);
    const at = firstDifference(a, b);
    assert.strictEqual(at, -1, `${name} tick ${tick}: first differing byte ${at} ` +
      `(pixel ${Math.floor(at / 4)}): native ${a[at]}, wasm ${b[at]}`);
  }
}

async function expectSameFrames(name, sceneText, sceneArguments) {
  const native = nativeFrames(name, sceneArguments);
  expectSame(`${name} (SIMD)`, native, await playScene(binDir, sceneText, seed, ticks));
  if (/^plugin agedfilm/m.test(sceneText)) {
    const scalar = await playScene(binDir, sceneText, seed, ticks, { agedfilm: '-scalar' });
    expectSame(`${name} (scalar)`, native, scalar);
  }
  if (/^plugin fallpetal/m.test(sceneText)) {
    const plain = await playScene(binDir, sceneText, seed, ticks, { fallpetal: '-plain' });
    expectSame(`${name} (plain blits)`, native, plain);
  }
  if (fxpreviewExe) expectSame(`${name} (DLLs under Wine)`, native, windowsFrames(name, sceneArguments));
}

if (fxpreviewExe && !fs.existsSync(fxpreviewExe)) {
  console.log(`SKIPPED: ${fxpreviewExe} has not been built (cmake --build --preset win32)`);
  process.exit(77);
}
if (fxpreviewExe && !wineAvailable()) {
  console.log('SKIPPED: Wine with 32-bit support is not installed (see scripts/bootstrap)');
  process.exit(process.env.CI === 'true' ? 1 : 77);
}
process.env.WINEDEBUG = process.env.WINEDEBUG || '-all';

fs.mkdirSync(scratch, { recursive: true });

for (const name of ['fallpetal', 'agedfilm']) {
  test(`built-in scene ${name}`, async () => {
    const text = execFileSync(fxpreview, ['--print-scene', name]).toString();
    await expectSameFrames(name, text, ['--builtin', name]);
  });
}

for (const file of ['petals-over-film.scene', 'film-over-petals.scene']) {
  test(`stacked scene ${file}`, async () => {
    const scenePath = path.join(sceneDir, file);
    await expectSameFrames(path.basename(file, '.scene'), fs.readFileSync(scenePath, 'latin1'), [scenePath]);
  });
}
