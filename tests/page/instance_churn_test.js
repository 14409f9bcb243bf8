// Module instances can be dropped: 100 instances made, used and let go under Node.js are
// collected, and the process's memory ends near where it began. The generated glue must add
// no process-wide listener that would hold every instance (and its memory) for ever.
// usage: instance_churn_test.js WASM_BIN_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const v8 = require('v8');
const vm = require('vm');
const { modulePath } = require('./fx_module.js');

v8.setFlagsFromString('--expose-gc');
const collectGarbage = vm.runInNewContext('gc');
const binDir = process.argv[2];
const kInstances = 100;
// Each instance below holds about 4 MiB of its own (a 640 x 480 stage and its canvas copy)
// on top of its memory's first 16 MiB; 100 kept alive take well over 400 MiB.
const kBoundMiB = 150;

async function settle() {
  for (let round = 0; round < 10; ++round) {
    collectGarbage();
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

const mebibytes = (bytes) => bytes / (1 << 20);

for (const name of ['fallpetal', 'agedfilm']) {
  test(`${name}: ${kInstances} instances made and dropped leave memory flat`, async () => {
    const factory = require(modulePath(binDir, name));
    const wasmBinary = fs.readFileSync(path.join(binDir, `${name}.wasm`));
    let collected = 0;
    const registry = new FinalizationRegistry(() => { ++collected; });
    const listenersBefore = process.listenerCount('uncaughtException') +
      process.listenerCount('unhandledRejection');
    async function useAndDrop() {
      const fx = await factory({ wasmBinary });
      assert.strictEqual(fx._fx_create(640, 480), 0);
      assert.strictEqual(fx._fx_set_background_color(0x808080), 0);
      assert.strictEqual(fx._fx_initialize(0), 0);
      assert.strictEqual(fx._fx_draw(), 0);
      assert.ok(fx._fx_frame_rgba());
      registry.register(fx, null);
    }
    await useAndDrop();  // the first instance compiles and warms up the engine
    await settle();
    const before = process.memoryUsage().rss;
    for (let i = 0; i < kInstances; ++i) await useAndDrop();
    await settle();
    const grown = mebibytes(process.memoryUsage().rss - before);
    console.log(`${name}: ${collected} of ${kInstances + 1} instances collected; ` +
      `resident memory grew by ${grown.toFixed(1)} MiB`);
    assert.strictEqual(process.listenerCount('uncaughtException') +
      process.listenerCount('unhandledRejection'), listenersBefore, 'process listeners added');
    assert.ok(collected >= kInstances - 5, `only ${collected} instances were collected`);
    assert.ok(grown < kBoundMiB, `memory grew by ${grown.toFixed(1)} MiB`);
  });
}
