// Recordings of the stage: an animated GIF through gifenc, frames taken tick by tick, and
// WebM through the browser's own MediaRecorder on the canvas.
import { GIFEncoder, quantize, applyPalette } from 'gifenc';
import { gifDelay } from './gif_delays.js';

// One frame's palette and indices. gifenc reads the whole ArrayBuffer behind a typed array,
// whatever its offset, so the frame (a view into a module's memory) is copied first. Each
// frame gets a palette of its own (from the 256 colours it uses most): grain and flicker make
// every frame's colours differ, and one palette for all would drift from later frames.
export function paletteFrame(rgba) {
  const own = new Uint8Array(rgba);
  const palette = quantize(own, 256, { format: 'rgb565' });
  return { palette, index: applyPalette(own, palette, 'rgb565') };
}

// Steps `ticks` ticks through step() (which answers the RGBA frame of each) into a GIF; each
// frame is dropped as soon as it is encoded, so a long recording holds one frame at a time.
export function recordGif({ width, height, ticks, rate, step }) {
  const gif = GIFEncoder();
  for (let t = 0; t < ticks; t++) {
    const { palette, index } = paletteFrame(step());
    gif.writeFrame(index, width, height, { palette, delay: gifDelay(t, rate) * 10 });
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
