// The limits a scene file or a scene zip must keep before the page reads it, tried on the
// import modules directly (no browser): each limit is met exactly and passed by one, and a
// zip bomb is refused by its directory before anything is inflated.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { zipSync, strToU8 } from 'fflate';
import { readSceneZip, ZipError } from '../src/scene_zip.js';
import { readScene, SceneError } from '../src/scene_import.js';
import { openScene } from '../src/scene_open.js';

const MiB = 1024 * 1024;
const SCENE = 'screen 64 48\nplugin fallpetal\nticks 10\nrate 30\n';

// A reader that must not be needed: the scenes here have no commands to read.
const noReader = new Proxy({}, { get: (_, name) => { throw new Error(`the reader was asked for ${String(name)}`); } });

// Sets the uncompressed size the zip's central directory declares for `name`, as a zip made
// to look small would.
function declareSize(zip, name, size) {
  const out = Buffer.from(zip);
  for (let i = 0; i + 46 < out.length; i++) {
    if (out.readUInt32LE(i) !== 0x02014b50) continue;
    const length = out.readUInt16LE(i + 28);
    if (out.subarray(i + 46, i + 46 + length).toString() === name) out.writeUInt32LE(size, i + 24);
  }
  return out;
}

const refusedZip = (bytes, message) => assert.throws(() => readSceneZip(bytes, 'x.zip'), (e) => e instanceof ZipError && message.test(e.message));

test('a zip of many entries, each under the per-entry limit, is refused by their total', () => {
  const entries = { 'studio.scene': strToU8(SCENE) };
  for (let k = 0; k < 5; k++) entries[`part${k}.png`] = strToU8(`picture ${k}`);
  let zip = zipSync(entries, { level: 0 });
  // 5 x 60 MB: each entry is below 64 MB, together they pass 256 MB.
  for (let k = 0; k < 5; k++) zip = declareSize(zip, `part${k}.png`, 60 * MiB);
  refusedZip(zip, /x\.zip: the zip would unpack to 300 MB, more than 256 MB; nothing was unpacked/);
  // Four of them (240 MB) are within the total and unpack.
  let four = zipSync({ 'studio.scene': strToU8(SCENE), 'a.png': strToU8('a'), 'b.png': strToU8('b'), 'c.png': strToU8('c'), 'd.png': strToU8('d') }, { level: 0 });
  for (const name of ['a.png', 'b.png', 'c.png']) four = declareSize(four, name, 60 * MiB);
  four = declareSize(four, 'd.png', 60 * MiB);
  assert.deepEqual([...readSceneZip(four, 'x.zip').files.keys()].sort(), ['a.png', 'b.png', 'c.png', 'd.png']);
});

test('a real bomb of many small deflated entries is refused by the total of their sizes', () => {
  // 20 entries of 16 MiB of zeros: about 16 KB each deflated, 320 MiB unpacked.
  const zeros = new Uint8Array(16 * MiB);
  const entries = { 'studio.scene': strToU8(SCENE) };
  for (let k = 0; k < 20; k++) entries[`dust${k}.bmp`] = zeros;
  const zip = zipSync(entries, { level: 1 });
  assert.ok(zip.length < 2 * MiB, `the bomb is ${zip.length} bytes`);
  refusedZip(zip, /would unpack to 320 MB, more than 256 MB/);
});

test('an entry above 64 MB is refused, even where the total is within bounds', () => {
  const base = zipSync({ 'studio.scene': strToU8(SCENE), 'big.bmp': strToU8('tiny') }, { level: 0 });
  refusedZip(declareSize(base, 'big.bmp', 64 * MiB + 1), /'big\.bmp' would unpack to 64 MB, more than a picture may be \(64 MB\); nothing was unpacked/);
  refusedZip(declareSize(base, 'big.bmp', 100 * MiB), /'big\.bmp' would unpack to 100 MB, more than a picture may be/);
  const atLimit = zipSync({ 'studio.scene': strToU8(SCENE), 'big.bmp': new Uint8Array(64 * MiB) }, { level: 1 });
  assert.equal(readSceneZip(atLimit, 'x.zip').files.get('big.bmp').length, 64 * MiB);
});

// A scene of `bytes` bytes: the scene and comments after it.
function sceneOfBytes(bytes) {
  const pad = bytes - SCENE.length;
  return SCENE + `#${'x'.repeat(pad - 2)}\n`;
}

test('a scene above 1 MB is refused, in a zip and as a file; one of 1 MB is read', async () => {
  const big = strToU8(sceneOfBytes(MiB + 1));
  const justRight = strToU8(sceneOfBytes(MiB));
  assert.equal(big.length, MiB + 1);
  refusedZip(zipSync({ 'studio.scene': big }), /'studio\.scene' is 1 MB, more than a scene may be/);
  assert.equal(readSceneZip(zipSync({ 'studio.scene': justRight }), 'x.zip').sceneBytes.length, MiB);

  const messages = [];
  const app = { reader: noReader, pictures: new Map(), view: { message: (text, kind) => messages.push([kind, text]) } };
  const file = (name, bytes) => ({ name, arrayBuffer: async () => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length) });
  const answer = await openScene(app, file('big.scene', big));
  assert.equal(answer.ok, false);
  assert.deepEqual(messages, [['error', 'big.scene: not a scene or a zip (a scene is at most 1 MB of text)']]);
});

const refusedScene = (text, message) => assert.throws(() => readScene(text, 'my.scene', noReader), (e) => e instanceof SceneError && message.test(e.message));

test('ticks and rate outside their ranges are refused; their ends are read', () => {
  refusedScene(SCENE.replace('ticks 10', 'ticks 100001'), /my\.scene:3: ticks '100001' is not a whole number in 1\.\.100000/);
  refusedScene(SCENE.replace('ticks 10', 'ticks 0'), /ticks '0' is not a whole number in 1\.\.100000/);
  refusedScene(SCENE.replace('rate 30', 'rate 101'), /my\.scene:4: rate '101' is not a whole number in 1\.\.100/);
  refusedScene(SCENE.replace('rate 30', 'rate 0'), /rate '0' is not a whole number in 1\.\.100/);
  const ends = readScene(SCENE.replace('ticks 10', 'ticks 100000').replace('rate 30', 'rate 100'), 'my.scene', noReader);
  assert.equal(ends.settings.rate, 100);
  assert.equal(readScene(SCENE.replace('rate 30', 'rate 1'), 'my.scene', noReader).settings.rate, 1);
});

test('a second background line is refused; one is read', () => {
  refusedScene(`${SCENE}background #102030\nbackground #405060\n`, /my\.scene:6: a second 'background' line/);
  const one = readScene(`${SCENE}background #102030\n`, 'my.scene', noReader);
  assert.deepEqual([one.settings.background.kind, one.settings.background.color], ['color', '#102030']);
});

test('the tick shown is the last frames tick, and never at or past the last tick', () => {
  const tickOf = (lines) => readScene(`${SCENE}${lines}`, 'my.scene', noReader).tick;
  assert.equal(tickOf('frames 3,7\n'), 7);
  assert.equal(tickOf('frames 9\n'), 9);
  // At the last tick (ticks 10 runs ticks 0..9) and past it: the last tick is shown.
  assert.equal(tickOf('frames 10\n'), 9);
  assert.equal(tickOf('frames 2 50000\n'), 9);
  assert.equal(tickOf(''), 0);
});
