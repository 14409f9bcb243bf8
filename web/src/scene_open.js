// Opening a scene file or a scene zip in the page: the scene is read whole, its pictures
// found and decoded, and only then does anything change: the pictures join the studio's,
// the timeline follows the scene and the stage is run up to its last frame. Any fault on the
// way is a message and leaves the page as it was.
import { isZip, readSceneZip, MAX_SCENE_BYTES, ZipError } from './scene_zip.js';
import { readScene, SceneError } from './scene_import.js';
import { decodePicture, PictureError } from './pictures.js';
import * as storage from './storage.js';

const utf8 = new TextDecoder('utf-8', { fatal: true });

// A picture the scene names, in the zip's files: as written, with "\" as "/", or ignoring
// case as Windows would find it.
function fileNamed(files, name) {
  const slashed = name.replace(/\\/g, '/');
  if (files.has(name)) return files.get(name);
  if (files.has(slashed)) return files.get(slashed);
  const lower = slashed.toLowerCase();
  for (const [key, bytes] of files) if (key.toLowerCase() === lower) return bytes;
  return null;
}

function sceneOf(bytes, fileName) {
  if (isZip(bytes)) {
    const zip = readSceneZip(bytes, fileName);
    return { name: zip.sceneName, bytes: zip.sceneBytes, files: zip.files };
  }
  if (bytes.length > MAX_SCENE_BYTES) throw new SceneError(`${fileName}: not a scene or a zip (a scene is at most 1 MB of text)`);
  return { name: fileName, bytes, files: new Map() };
}

// Answers { ok, unshown, notes }; a bad file gives its message through the view.
export async function openScene(app, file) {
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const scene = sceneOf(bytes, file.name);
    let text;
    try {
      text = utf8.decode(scene.bytes);
    } catch {
      throw new SceneError(`${scene.name}: not a scene (not UTF-8 text)`);
    }
    const read = readScene(text, scene.name, app.reader);
    const found = [];
    const missing = [];
    for (const name of read.pictures) {
      if (app.pictures.has(name)) continue;
      const bytesOf = fileNamed(scene.files, name);
      if (bytesOf) found.push([name, bytesOf]);
      else missing.push(name);
    }
    if (missing.length) {
      throw new SceneError(`${scene.name} names pictures that neither ${file.name === scene.name ? 'it' : 'the zip'} nor the studio holds: ${missing.join(', ')}; nothing was changed`);
    }
    const decoded = [];
    for (const [name, b] of found) decoded.push([name, b, await decodePicture(name, b)]);
    for (const [name, b, picture] of decoded) {
      app.addDecoded(name, b, picture);
      await storage.keepPicture(name, b);
    }
    const ok = await app.openAt(read.settings, read.tick);
    if (ok) {
      app.view.message(`opened ${scene.name} at tick ${read.tick}${read.unshown.length ? `; ${read.unshown.length} lines the page cannot show are listed` : ''}`);
    }
    return { ok, unshown: read.unshown, notes: read.notes };
  } catch (e) {
    if (!(e instanceof SceneError || e instanceof ZipError || e instanceof PictureError)) throw e;
    app.view.message(e.message, 'error');
    return { ok: false, unshown: [], notes: [] };
  }
}
