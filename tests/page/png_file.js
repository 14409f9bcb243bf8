// Reads the 8-bit RGBA and RGB PNG files the previewer writes into RGBA pixels, top row
// first: enough PNG to compare its frames, not a general decoder.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

function unfilterRow(filter, row, previous, bpp) {
  for (let i = 0; i < row.length; ++i) {
    const left = i >= bpp ? row[i - bpp] : 0;
    const up = previous[i];
    const upLeft = i >= bpp ? previous[i - bpp] : 0;
    const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
    if (predictor === undefined) throw new Error(`PNG filter ${filter}`);
    row[i] = (row[i] + predictor) & 255;
  }
}

function readPng(path) {
  const file = fs.readFileSync(path);
  let width = 0, height = 0, colourType = 0;
  const data = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colourType = body[9];
      if (body[8] !== 8 || (colourType !== 6 && colourType !== 2) || body[12] !== 0) {
        throw new Error(`${path}: not an 8-bit RGB(A) PNG without interlace`);
      }
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const bpp = colourType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(width * bpp);
  for (let y = 0; y < height; ++y) {
    const start = y * (width * bpp + 1);
    const row = Buffer.from(raw.subarray(start + 1, start + 1 + width * bpp));
    unfilterRow(raw[start], row, previous, bpp);
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < 3; ++c) rgba[(y * width + x) * 4 + c] = row[x * bpp + c];
      rgba[(y * width + x) * 4 + 3] = bpp === 4 ? row[x * bpp + 3] : 255;
    }
    previous = row;
  }
  return { width, height, rgba };
}

module.exports = { readPng };
