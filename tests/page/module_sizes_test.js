// The modules stay small: each plug-in alone at most 200 KB, each module with its host at
// most 1 MB, optimised. Prints the sizes.
// usage: module_sizes_test.js WASM_BIN_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');

const binDir = process.argv[2];
const limits = [
  ['fallpetal-alone.wasm', 200 * 1024], ['agedfilm-alone.wasm', 200 * 1024],
  ['fallpetal.wasm', 1024 * 1024], ['agedfilm.wasm', 1024 * 1024],
];

test('module sizes', () => {
  for (const [file, limit] of limits) {
    const size = fs.statSync(path.join(binDir, file)).size;
    console.log(`${file}: ${(size / 1024).toFixed(1)} KB (limit ${limit / 1024} KB)`);
    assert.ok(size <= limit, `${file} is ${size} bytes, more than ${limit}`);
  }
});
