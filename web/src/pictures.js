// Decoding the maker's picture files into RGBA pixels exactly as stored: PNG through
// fast-png (no gamma, colour profile or premultiplied alpha), other formats through the
// browser's decoder with colour conversion and premultiplication switched off.
import { decode as decodePng } from 'fast-png';
import { MAX_SIDE } from './settings.js';

// Decoded pictures above this many bytes (RGBA) are refused before they reach the stage:
// the page and both modules each hold a copy, and the page must stay well under 300 MB.
export const MAX_PICTURE_BYTES = 64 * 1024 * 1024;

export class PictureError extends Error {}

const PNG_SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];

function isPng(bytes) {
  return bytes.length >= 8 && PNG_SIGNATURE.every((b, i) => bytes[i] === b);
}

function checkSize(name, width, height) {
  if (width < 1 || height < 1) throw new PictureError(`${name}: the picture has no pixels`);
  if (width > MAX_SIDE || height > MAX_SIDE) {
    throw new PictureError(`${name}: ${width} × ${height} is over ${MAX_SIDE} pixels on a side`);
  }
  if (width * height * 4 > MAX_PICTURE_BYTES) {
    throw new PictureError(`${name}: ${width} × ${height} is too big to hold in memory ` +
                           `(at most ${MAX_PICTURE_BYTES / 4 / 1024 / 1024} megapixels)`);
  }
}

// 8- or 16-bit samples of any PNG colour type as RGBA with 8 bits a channel; 16-bit samples
// keep their high byte, as the previewer's decoder does.
function pngToRgba(png) {
  const { width, height, channels, depth } = png;
  const count = width * height;
  const rgba = new Uint8Array(count * 4);
  if (png.palette) {
    const palette = png.palette;
    const data = png.data;
    const bits = depth;
    const rowBytes = Math.ceil((width * bits) / 8);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        let index;
        if (bits === 8) index = data[y * width + x];
        else {
          const bit = x * bits;
          index = (data[y * rowBytes + (bit >> 3)] >> (8 - bits - (bit & 7))) & ((1 << bits) - 1);
        }
        const entry = palette[index] || [0, 0, 0];
        const o = (y * width + x) * 4;
        rgba[o] = entry[0];
        rgba[o + 1] = entry[1];
        rgba[o + 2] = entry[2];
        rgba[o + 3] = entry.length > 3 ? entry[3] : 255;
      }
    }
    return rgba;
  }
  if (depth < 8) throw new PictureError('grey PNG pictures of fewer than 8 bits are not supported');
  const shift = depth === 16 ? 8 : 0;
  const data = png.data;
  for (let i = 0; i < count; i++) {
    const s = i * channels;
    const o = i * 4;
    if (channels <= 2) {
      const grey = data[s] >> shift;
      rgba[o] = rgba[o + 1] = rgba[o + 2] = grey;
      rgba[o + 3] = channels === 2 ? data[s + 1] >> shift : 255;
    } else {
      rgba[o] = data[s] >> shift;
      rgba[o + 1] = data[s + 1] >> shift;
      rgba[o + 2] = data[s + 2] >> shift;
      rgba[o + 3] = channels === 4 ? data[s + 3] >> shift : 255;
    }
  }
  if (png.transparency && channels <= 3) applyColourKey(png, rgba);
  return rgba;
}

// A tRNS chunk on a grey or RGB picture names one colour that is fully transparent.
function applyColourKey(png, rgba) {
  const t = Array.from(png.transparency, (v) => v >> (png.depth === 16 ? 8 : 0));
  for (let o = 0; o < rgba.length; o += 4) {
    const match = png.channels === 1
      ? rgba[o] === t[0]
      : rgba[o] === t[0] && rgba[o + 1] === t[1] && rgba[o + 2] === t[2];
    if (match) rgba[o + 3] = 0;
  }
}

async function decodeWithBrowser(name, bytes) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(new Blob([bytes]), {
      colorSpaceConversion: 'none', premultiplyAlpha: 'none',
    });
  } catch {
    throw new PictureError(`${name}: not a picture the page can read (PNG, BMP, JPEG, GIF, WebP)`);
  }
  try {
    checkSize(name, bitmap.width, bitmap.height);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d', { colorSpace: 'srgb' });
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height, { colorSpace: 'srgb' });
    return { width: bitmap.width, height: bitmap.height, rgba: new Uint8Array(data.data.buffer) };
  } finally {
    bitmap.close();
  }
}

// The picture in a file's bytes: { width, height, rgba }, or a PictureError saying why not.
export async function decodePicture(name, bytes) {
  if (!bytes || bytes.length === 0) throw new PictureError(`${name}: the file is empty`);
  if (!isPng(bytes)) return decodeWithBrowser(name, bytes);
  if (bytes.length < 24) throw new PictureError(`${name}: the PNG file is cut short`);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  checkSize(name, view.getUint32(16), view.getUint32(20));
  let png;
  try {
    png = decodePng(bytes, { checkCrc: true });
  } catch (e) {
    throw new PictureError(`${name}: the PNG file is damaged or cut short (${e.message})`);
  }
  if (!png.data || png.data.length === 0) {
    throw new PictureError(`${name}: the PNG file is damaged or cut short`);
  }
  try {
    return { width: png.width, height: png.height, rgba: pngToRgba(png) };
  } catch (e) {
    if (e instanceof PictureError) throw new PictureError(`${name}: ${e.message}`);
    throw new PictureError(`${name}: the PNG file is damaged or cut short`);
  }
}

// A name the plug-ins and a scene take as a file name: no commas (the "i" command splits on
// them), never a plain number (read as a sprite number), no leading '#' (a scene's colour) and
// no "builtin:" (the hosts' own pictures).
export function pictureName(fileName) {
  let name = String(fileName).replace(/[\\/]/g, '_').replace(/[,\x00-\x1f]/g, '_').trim();
  name = name.replace(/^#/, '_').replace(/^builtin:/i, 'own-');
  if (name === '' || /^-?\d*$/.test(name)) name = `picture-${name || 'unnamed'}`;
  // The studio's own clear pictures keep their names.
  if (/^studio-clear\./i.test(name)) name = `own-${name}`;
  return name.slice(0, 120);
}
