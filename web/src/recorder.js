// Recordings of the stage: an animated GIF through gifenc, frames taken tick by tick, and
// WebM through the browser's own MediaRecorder on the canvas.
import { GIFEncoder, quantize, applyPalette } from 'gifenc';
import { gifDelay } from './gif_delays.js';

// One frame of the GIF: its palette and indices. gifenc reads the whole ArrayBuffer behind a
// typed array, whatever its offset, so the frame (a view into a module's memory) is copied
// first. Each frame gets a palette of its own (the colours it uses most): grain and flicker
// make every frame's colours differ, and one palette for all would drift from later frames.
// `shown` holds the colours a viewer shows so far (RGB); after the first frame, a pixel that
// would show the colour already there is left transparent, which a GIF packs to almost
// nothing, so that petals over a still background cost little. What a viewer shows is the
// same either way.
function gifFrame(rgba, shown) {
  const own = new Uint8Array(rgba);
  const first = !shown;
  const palette = quantize(own, first ? 256 : 255, { format: 'rgb565' });
  const index = applyPalette(own, palette, 'rgb565');
  const clear = palette.length;
  const screen = shown || new Uint8Array((own.length / 4) * 3);
  const same = first ? null : new Uint8Array(index.length);
  let unchanged = 0;
  for (let i = 0, o = 0; i < index.length; i++, o += 3) {
    const colour = palette[index[i]];
    if (!first && screen[o] === colour[0] && screen[o + 1] === colour[1] && screen[o + 2] === colour[2]) {
      same[i] = 1;
      unchanged++;
    } else {
      screen[o] = colour[0];
      screen[o + 1] = colour[1];
      screen[o + 2] = colour[2];
    }
  }
  // Scattered matches (grain) break the runs the packing lives on: then the whole frame.
  if (first || unchanged < index.length / 2) return { palette, index, transparentIndex: -1, shown: screen };
  for (let i = 0; i < index.length; i++) if (same[i]) index[i] = clear;
  palette.push([0, 0, 0]);
  return { palette, index, transparentIndex: clear, shown: screen };
}

// Steps `ticks` ticks through step() (which answers the RGBA frame of each) into a GIF; each
// frame is dropped as soon as it is encoded, so a long recording holds one frame at a time.
// Every frame stays under the next (disposal 1), which the transparent pixels rely on.
// Between frames `pause(done, total)` is awaited: the page answers input there.
export async function recordGif({ width, height, ticks, rate, step, pause = async () => {} }) {
  const gif = GIFEncoder();
  let shown = null;
  for (let t = 0; t < ticks; t++) {
    if (t) await pause(t, ticks);
    const frame = gifFrame(step(), shown);
    shown = frame.shown;
    gif.writeFrame(frame.index, width, height, { palette: frame.palette, delay: gifDelay(t, rate) * 10, dispose: 1,
      transparent: frame.transparentIndex >= 0, transparentIndex: frame.transparentIndex });
  }
  gif.finish();
  return new Blob([gif.bytes()], { type: 'image/gif' });
}

// Records the canvas for `seconds` seconds of real time while the page plays.
export function recordWebm(canvas, seconds, rate) {
  return new Promise((resolve, reject) => {
    const type = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm']
      .find((t) => MediaRecorder.isTypeSupported(t));
    if (!type) {
      reject(new Error('this browser cannot record WebM'));
      return;
    }
    const recorder = new MediaRecorder(canvas.captureStream(rate), { mimeType: type });
    const chunks = [];
    recorder.ondataavailable = (e) => e.data.size && chunks.push(e.data);
    recorder.onstop = () => resolve(new Blob(chunks, { type: 'video/webm' }));
    recorder.onerror = (e) => reject(e.error || new Error('the recording failed'));
    recorder.start();
    setTimeout(() => recorder.stop(), seconds * 1000);
  });
}

export function download(blob, fileName) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}
