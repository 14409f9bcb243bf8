// fx_draw_state_only on the real modules: two instances of a plug-in get the same ticks and
// commands; one paints every time, the other advances its state only and paints at random
// checkpoints. At every checkpoint the two frames are the same, byte for byte, so the state
// that painted them is too. Both plug-ins, several screens, looks and seeds.
// usage: state_only_test.js WASM_BIN_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { loadFxModule } = require('./fx_module.js');

const binDir = process.argv[2];
const FX_OK = 0;
const FX_NO_STAGE = 4;
const FX_NOT_STARTED = 6;

// A small seeded generator, so that a failing sequence can be replayed.
function generator(seed) {
  let state = seed >>> 0;
  return (low, high) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return low + Math.floor((state / 2 ** 32) * (high - low + 1));
  };
}

function check(fx, status) {
  assert.strictEqual(status, FX_OK, fx.lastError());
}

const looks = {
  agedfilm(roll) {
    const ghost = roll(0, 3) === 0 ? -1 : roll(0, 30);
    return `s,${ghost},${roll(0, 40)},${roll(-4, 16)},${roll(-10, 200)},${roll(-10, 200)},` +
      `${roll(0, 1) ? 7 : 9}`;
  },
  fallpetal(roll) {
    const plain = ['f', 'e', 'h', 'p', 'r', 'n'];
    if (roll(0, 2) === 0) return plain[roll(0, plain.length - 1)];
    const letter = roll(0, 3) === 0 ? 't' : 's';
    return `${letter},${roll(1, 20)},${roll(0, 6)},${roll(-5, 5)},${roll(0, 30)},${roll(-9, 9)}`;
  },
};

// The scene's first commands: the sprites and pictures each plug-in draws with.
const openings = {
  agedfilm: (roll) => [looks.agedfilm(roll)],
  fallpetal: (roll) => [
    roll(0, 1) ? 'i,7,4,7,4,7,4' : 'i,builtin:petal-large,12,builtin:petal-large,12,7,4',
    's,6,2,1,20,3', 'f'],
};

async function instance(name, scene, seed) {
  const fx = await loadFxModule(binDir, name);
  check(fx, fx.create(scene.width, scene.height));
  check(fx, fx.backgroundBuiltin('landscape'));
  check(fx, fx.spriteBuiltin(7, name === 'agedfilm' ? 'dust' : 'petal-large', name === 'agedfilm' ? 4 : 12));
  check(fx, fx.m._fx_set_seed(seed));
  check(fx, fx.m._fx_initialize(scene.argument));
  return fx;
}

async function lockstep(name, scene) {
  const roll = generator(scene.seed);
  const painted = await instance(name, scene, scene.seed);
  const advanced = await instance(name, scene, scene.seed);
  const both = (call) => { check(painted, call(painted)); check(advanced, call(advanced)); };
  for (const command of openings[name](roll)) both((fx) => fx.message(command));
  check(painted, painted.m._fx_frame_from_background());
  const background = painted.frameBgr();
  let checkpoints = 0;
  let shown = 0;  // checkpoints whose frame is not the bare background
  for (let paint = 0; paint < scene.paints; paint++) {
    for (let tick = roll(0, 3); tick > 0; tick--) both((fx) => fx.m._fx_timer());
    if (roll(0, 7) === 0) {
      const command = looks[name](roll);
      both((fx) => fx.message(command));
    }
    check(painted, painted.m._fx_frame_from_background());
    check(painted, painted.m._fx_draw());
    const last = paint === scene.paints - 1;
    if (!last && roll(0, 5) !== 0) {
      const before = advanced.frameBgr();
      check(advanced, advanced.m._fx_draw_state_only());
      assert.ok(advanced.frameBgr().equals(before), `paint ${paint}: the frame was touched`);
      continue;
    }
    check(advanced, advanced.m._fx_frame_from_background());
    check(advanced, advanced.m._fx_draw());
    checkpoints++;
    if (!painted.frameBgr().equals(background)) shown++;
    assert.ok(advanced.frameBgr().equals(painted.frameBgr()),
      `${name} ${scene.width}x${scene.height} seed ${scene.seed}: frames differ at paint ${paint}`);
  }
  assert.ok(checkpoints > 1);
  assert.ok(shown > 0, 'the effect drew nothing at any checkpoint');
}

const scenes = [
  { width: 64, height: 48, argument: 0, seed: 1, paints: 300 },
  { width: 7, height: 5, argument: 1, seed: 0xDEADBEEF, paints: 300 },
  { width: 161, height: 90, argument: 0, seed: 12345, paints: 200 },
  { width: 33, height: 300, argument: 1, seed: 77, paints: 150 },
  { width: 1280, height: 720, argument: 0, seed: 0x6D2B79F5, paints: 24 },
];

for (const name of ['agedfilm', 'fallpetal']) {
  for (const scene of scenes) {
    test(`${name} ${scene.width}x${scene.height} seed ${scene.seed}: skipped paints reach the painted frames`,
      () => lockstep(name, scene));
  }
}

// k paints of state alone, then one real paint: the frame of k + 1 real paints.
test('agedfilm: k paints skipped and one painted give the frame of k + 1 paints', async () => {
  const scene = { width: 320, height: 180, argument: 0, seed: 99 };
  for (const k of [0, 1, 7, 8, 60]) {
    const painted = await instance('agedfilm', scene, scene.seed);
    const advanced = await instance('agedfilm', scene, scene.seed);
    for (const fx of [painted, advanced]) check(fx, fx.message('s,8,20,6,120,150,7'));
    for (let paint = 0; paint <= k; paint++) {
      for (const fx of [painted, advanced]) check(fx, fx.m._fx_timer());
      check(painted, painted.m._fx_frame_from_background());
      check(painted, painted.m._fx_draw());
      if (paint < k) check(advanced, advanced.m._fx_draw_state_only());
    }
    check(advanced, advanced.m._fx_frame_from_background());
    check(advanced, advanced.m._fx_draw());
    assert.ok(advanced.frameBgr().equals(painted.frameBgr()), `k = ${k}`);
  }
});

test('fx_draw_state_only checks what fx_draw checks', async () => {
  for (const name of ['agedfilm', 'fallpetal']) {
    const fx = await loadFxModule(binDir, name);
    assert.strictEqual(fx.m._fx_draw_state_only(), FX_NO_STAGE);
    assert.match(fx.lastError(), /fx_create/);
    check(fx, fx.create(16, 16));
    assert.strictEqual(fx.m._fx_draw_state_only(), FX_NOT_STARTED);
    check(fx, fx.m._fx_initialize(0));
    check(fx, fx.m._fx_draw_state_only());
    assert.strictEqual(fx.lastError(), '');
  }
});
