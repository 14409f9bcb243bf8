// Opening a scene zip (the page's own export, or one made by hand): the scene and the files
// beside it, read only after the zip's directory has shown that they fit. Every entry's size
// is declared in the directory; a zip whose declared sizes pass the limits is refused before
// anything is inflated, and an entry is never inflated past its declared size, so a small
// file that would unpack into gigabytes (a zip bomb) costs nothing.
import { unzipSync } from 'fflate';

const MAX_ZIP_BYTES = 256 * 1024 * 1024;
const MAX_ENTRY_BYTES = 64 * 1024 * 1024;
const MAX_UNPACKED_BYTES = 256 * 1024 * 1024;
export const MAX_SCENE_BYTES = 1024 * 1024;

export class ZipError extends Error {}

const MB = (n) => `${(n / 1024 / 1024).toFixed(0)} MB`;

export const isZip = (bytes) => bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b &&
  (bytes[2] === 3 || bytes[2] === 5) && (bytes[3] === 4 || bytes[3] === 6);

// Why an entry's name could reach outside the folder it is unpacked into, or null: a part
// "..", a drive, a leading slash or backslash, a NUL (which would cut the name short).
export function unsafeName(name) {
  if (name.includes('\0')) return 'holds a NUL';
  if (/^[/\\]/.test(name)) return 'starts with a slash';
  if (/^[A-Za-z]:/.test(name)) return 'names a drive';
  if (name.split(/[/\\]/).includes('..')) return 'climbs out of the folder with ..';
  return null;
}

const shownName = (name) => name.replace(/[\x00-\x1f]/g, (c) => `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`);

// The entries' names and declared sizes, from the directory alone.
function directory(bytes, fileName) {
  const entries = [];
  try {
    unzipSync(bytes, { filter: (f) => { entries.push({ name: f.name, size: f.originalSize }); return false; } });
  } catch (e) {
    throw new ZipError(`${fileName}: not a zip the page can read, or cut short (${e.message})`);
  }
  return entries;
}

// The scene of the zip (studio.scene, or its only .scene) and its other files as a Map of
// name to bytes, names as the zip writes them (folders with "/").
export function readSceneZip(bytes, fileName) {
  if (bytes.length > MAX_ZIP_BYTES) throw new ZipError(`${fileName}: ${MB(bytes.length)} is more than a scene zip may be (${MB(MAX_ZIP_BYTES)})`);
  const all = directory(bytes, fileName);
  const unsafe = all.find((e) => unsafeName(e.name));
  if (unsafe) {
    throw new ZipError(`${fileName}: the entry '${shownName(unsafe.name)}' ${unsafeName(unsafe.name)}; ` +
                       'a scene zip holds plain names inside its folder; nothing was changed');
  }
  const entries = all.filter((e) => !e.name.endsWith('/'));
  const big = entries.find((e) => e.size > MAX_ENTRY_BYTES);
  if (big) {
    throw new ZipError(`${fileName}: '${big.name}' would unpack to ${MB(big.size)}, more than a picture may be ` +
                       `(${MB(MAX_ENTRY_BYTES)}); nothing was unpacked`);
  }
  const total = entries.reduce((sum, e) => sum + e.size, 0);
  if (total > MAX_UNPACKED_BYTES) {
    throw new ZipError(`${fileName}: the zip would unpack to ${MB(total)}, more than ${MB(MAX_UNPACKED_BYTES)}; nothing was unpacked`);
  }
  const scenes = entries.filter((e) => /\.scene$/i.test(e.name));
  const scene = scenes.find((e) => e.name === 'studio.scene') || (scenes.length === 1 ? scenes[0] : null);
  if (!scene) {
    throw new ZipError(scenes.length ? `${fileName}: holds ${scenes.length} scenes (${scenes.map((e) => e.name).join(', ')}); ` +
      'the page opens studio.scene or a zip with one scene' : `${fileName}: holds no .scene file`);
  }
  if (scene.size > MAX_SCENE_BYTES) throw new ZipError(`${fileName}: '${scene.name}' is ${MB(scene.size)}, more than a scene may be`);
  let files;
  try {
    files = unzipSync(bytes);
  } catch (e) {
    throw new ZipError(`${fileName}: the zip is damaged or cut short (${e.message})`);
  }
  const others = new Map(Object.entries(files).filter(([name]) => name !== scene.name && !name.endsWith('/')));
  return { sceneName: scene.name, sceneBytes: files[scene.name], files: others };
}
