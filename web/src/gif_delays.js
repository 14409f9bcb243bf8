// The frame delays of a GIF recording, which counts time in hundredths of a second.

// GIF delays are whole hundredths of a second; browsers slow down delays under 2.
const GIF_MIN_DELAY = 2;

// The delay of frame k in hundredths, chosen so that the first k frames end as close as
// hundredths allow to k ticks at `rate`: at 30 ticks a second the frames take 3, 4, 3, 3,
// 4, 3 ... and a second of ticks is a second of GIF.
export function gifDelay(k, rate) {
  const end = (n) => Math.round((n * 100) / rate);
  return Math.max(GIF_MIN_DELAY, end(k + 1) - end(k));
}
