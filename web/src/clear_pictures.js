// The pictures that show nothing, for a petal layer 0 that is off while farther layers are on
// (without a picture on layer 0 the whole effect stays off). They are real files that the
// scene zip carries and the script names, so the game shows the far layers alone as the page
// does: for picture files a 1 × 1 BMP, all key colour; for host sprites a 1 × 1 PNG that is
// wholly transparent.
import { encode as encodePng } from 'fast-png';

export const CLEAR_FILE = 'studio-clear.bmp';
export const CLEAR_SPRITE_FILE = 'studio-clear.png';

// The key colour of the BMP: any colour works, as the plug-in keys the picture's own
// bottom-left pixel; magenta is the usual choice.
const KEY = [255, 0, 255];

// The sprite number the clear PNG is loaded under: the first above every sprite in use.
export function clearSpriteNumber(settings) {
  const used = new Set(settings.sprites.map((sp) => sp.number));
  const highest = Math.max(0, ...used);
  if (highest < 2147483647) return highest + 1;
  let n = 0;
  while (used.has(n)) n++;
  return n;
}

// The pictures as the page hands them to a module (RGBA, top row first).
const clearFilePicture = () => ({ width: 1, height: 1, rgba: new Uint8Array([...KEY, 255]) });
const clearSpritePicture = () => ({ width: 1, height: 1, rgba: new Uint8Array([...KEY, 0]) });

// Every stage holds both, whether the settings name them or not, so that a layer switched
// off while playing finds them as a restarted stage and the exported scene do.
export function addClearPictures(face, settings) {
  face.addSprite(clearSpriteNumber(settings), clearSpritePicture(), 1);
  if (face.name === 'fallpetal') face.addPicture(CLEAR_FILE, clearFilePicture());
}

// The files' bytes, for the scene zip.
export function clearFileBytes() {
  const file = new Uint8Array(58);
  const view = new DataView(file.buffer);
  file.set([0x42, 0x4d]);  // "BM"
  view.setUint32(2, 58, true);
  view.setUint32(10, 54, true);
  view.setUint32(14, 40, true);
  view.setInt32(18, 1, true);
  view.setInt32(22, 1, true);
  view.setUint16(26, 1, true);
  view.setUint16(28, 24, true);
  view.setUint32(34, 4, true);
  file.set([KEY[2], KEY[1], KEY[0]], 54);  // blue, green, red; the row padded to 4 bytes
  return file;
}

export function clearSpriteFileBytes() {
  return encodePng({ width: 1, height: 1, data: clearSpritePicture().rgba, channels: 4, depth: 8 });
}
