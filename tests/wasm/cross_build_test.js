// The same frames from the native previewer and from the page modules under Node.js: the
// built-in scenes and two scenes that stack both plug-ins, with a fixed seed, compared byte
// for byte at ticks 0, 30, 60 and 90.
// usage: cross_build_test.js WASM_BIN_DIR FXPREVIEW SCENE_DIR SCRATCH_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { readPng } = require('./png_file.js');
const { playScene } = require('./scene_player.js');

const [binDir, fxpreview, sceneDir, scratch] = process.argv.slice(2);
const ticks = [0, 30, 60, 90];
const seed = 20261222;

// The native frames, as fxpreview writes them beside its animation.
function nativeFrames(name, sceneArguments) {
  const output = path.join(scratch, `${name}.webp`);
  execFileSync(fxpreview, [...sceneArguments, '--seed', String(seed), '--frames', ticks.join(','),
    '--output', output], { stdio: ['ignore', 'ignore', 'inherit'] });
  const frames = new Map();
  for (const tick of ticks) {
    frames.set(tick, readPng(output.replace(/\.webp$/, `-${String(tick).padStart(4, '0')}.png`)).rgba);
  }
  return frames;
}

function firstDifference(a, b) {
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return i;
  return -1;
}

async function expectSameFrames(name, sceneText, sceneArguments) {
  const native = nativeFrames(name, sceneArguments);
  const page = await playScene(binDir, sceneText, seed, ticks);
  for (const tick of ticks) {
    const a = native.get(tick), b = page.get(tick);
    assert.strictEqual(b.length, a.length, `${name} tick ${tick}: frame size`);
    const at = firstDifference(a, b);
    assert.strictEqual(at, -1, `${name} tick ${tick}: first differing byte ${at} ` +
      `(pixel ${Math.floor(at / 4)}): native ${a[at]}, wasm ${b[at]}`);
  }
}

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
