// A trap inside a call: the call throws in JavaScript, every later call of that instance
// answers FX_TRAPPED with a message, and a fresh instance works.
// usage: trap_test.js TRAP_FIXTURE.js WASM_BIN_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { FxModule, loadFxModule } = require('./fx_module.js');

const [fixture, binDir] = process.argv.slice(2);
const FX_TRAPPED = 7;

async function trapInstance() {
  return new FxModule(await require(path.resolve(fixture))({ printErr: () => {} }));
}

test('after a trap every call says so; a new instance starts clean', async () => {
  const fx = await trapInstance();
  assert.strictEqual(fx.create(8, 8), 0);
  assert.strictEqual(fx.m._fx_initialize(0), 0);
  assert.strictEqual(fx.message('m'), 0);
  assert.throws(() => fx.message('t'), WebAssembly.RuntimeError);
  for (const call of [() => fx.m._fx_timer(), () => fx.m._fx_draw(), () => fx.create(8, 8),
    () => fx.m._fx_initialize(0)]) {
    assert.strictEqual(call(), FX_TRAPPED);
    assert.match(fx.lastError(), /trapped.*create a new one/);
  }
  assert.strictEqual(fx.m._fx_frame_bgr(), 0);
  assert.strictEqual(fx.m._fx_frame_bytes(), 0);
  assert.strictEqual(fx.m._fx_alloc(16), 0);

  const fresh = await trapInstance();
  assert.strictEqual(fresh.create(8, 8), 0);
  assert.strictEqual(fresh.m._fx_initialize(0), 0);
  assert.strictEqual(fresh.m._fx_timer(), 0);
});

test('a trap in one instance leaves the other instances alone', async () => {
  const fx = await trapInstance();
  const film = await loadFxModule(binDir, 'agedfilm');
  fx.create(8, 8);
  fx.m._fx_initialize(0);
  assert.throws(() => fx.message('t'));
  assert.strictEqual(film.create(8, 8), 0);
  assert.strictEqual(film.m._fx_initialize(0), 0);
});
