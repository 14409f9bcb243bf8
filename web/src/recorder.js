// Recordings of the stage: an animated GIF through gifenc (frames taken tick by tick, one
// palette from the first frame so that colours do not shimmer between frames) and WebM
// through the browser's own MediaRecorder on the canvas.
import { GIFEncoder, quantize, applyPalette } from 'gifenc';

// Steps `ticks` ticks through step() (which answers the RGBA frame of each) into a GIF.
export function recordGif({ width, height, ticks, rate, step }) {
  const gif = GIFEncoder();
  const delay = Math.max(10, Math.round(1000 / rate));
  let palette = null;
  for (let t = 0; t < ticks; t++) {
    const rgba = step();
    if (!palette) palette = quantize(rgba, 256);
    const index = applyPalette(rgba, palette);
    gif.writeFrame(index, width, height, { palette: t === 0 ? palette : undefined, delay });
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
