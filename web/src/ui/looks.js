// What each value of the two "s" commands means (from the plug-ins' pages), the slider
// ranges that look good, and the named looks as the command strings they stand for.

export const PETAL_VALUES = [
  { key: 'interval', label: 'Interval', unit: 'ticks', min: 1, max: 60,
    help: 'a new petal every interval ticks in each layer; smaller is a denser flurry (less than 1 counts as 1)' },
  { key: 'speed', label: 'Speed', unit: 'rows per tick', min: 1, max: 20,
    help: 'how fast petals fall (less than 1 counts as 1)' },
  { key: 'wind', label: 'Wind', unit: 'pixels per tick', min: -20, max: 20,
    help: 'sideways drift; positive blows to the right, negative to the left, 0 none' },
  { key: 'sway', label: 'Sway', unit: 'pixels', min: -60, max: 60,
    help: 'how far petals swing from side to side as they turn; 0 falls straight' },
  { key: 'spin', label: 'Spin', unit: 'degrees per tick', min: -30, max: 30,
    help: 'how fast petals turn through the cells of their picture; 0 keeps every petal on its cell' },
];

export const FILM_VALUES = [
  { key: 'ghost', label: 'Ghost', unit: 'pixels', min: -1, max: 10,
    help: '−1 or lower: the film is off; 0: no double image; 1 to 3 a gentle projector shake; 4 and more a strong, blurry double image' },
  { key: 'grain', label: 'Grain', unit: 'levels', min: 0, max: 63,
    help: 'each pixel’s brightness moves by up to ± grain levels; 3 is fine noise, 8 clearly visible, 20 and more heavy' },
  { key: 'flicker', label: 'Flicker', unit: 'levels', min: 0, max: 60,
    help: 'over a cycle of eight frames the whole picture gets up to this many levels brighter and darker' },
  { key: 'scratches', label: 'Scratches', unit: '% rate', min: 0, max: 800,
    help: 'average scratches per frame is about rate / 100 (at most 8)' },
  { key: 'dust', label: 'Dust', unit: '% rate', min: 0, max: 800,
    help: 'average dust specks per frame is about rate / 100 (at most 8), near the edges' },
  { key: 'sprite', label: 'Dust sprite', unit: '',
    help: 'the specks are cells of this host sprite, drawn by the engine at opacity 192' },
];

export const PETAL_PRESETS = [
  { id: 'spring', name: 'Light spring', command: 's,12,2,1,10,4' },
  { id: 'storm', name: 'Storm', command: 's,1,7,-9,4,14' },
  { id: 'snow', name: 'Slow snow-like drift', command: 's,6,1,0,18,1' },
];

// From docs/agedfilm.md: the five values a look is about (ghost, grain, flicker, scratches,
// dust); a look keeps the dust sprite chosen on the page.
export const FILM_PRESETS = [
  { id: 'subtle', name: 'Subtle', values: [1, 3, 2, 25, 50], note: 'slight shake, fine grain, a rare scratch and speck' },
  { id: 'strong', name: 'Strong', values: [3, 12, 10, 200, 300], note: 'visible double image, heavy grain, two scratches and three specks on average' },
  { id: 'silent', name: 'Silent movie', values: [2, 8, 6, 150, 300], note: 'steady flicker, grain and a busy scratch field' },
  { id: 'off', name: 'Off', values: [-1, 0, 0, 0, 0], note: 'the picture is left as it is; the dust sprite stays for the next look' },
];

// The film command of a look with the dust sprite kept.
export const filmLookCommand = (look, dustSprite) => `s,${look.values.join(',')},${dustSprite}`;

const pick = (lo, hi) => lo + Math.floor(Math.random() * (hi - lo + 1));

// Settings drawn from ranges that look good together: the denser the flurry, the calmer.
export function randomPetalValues() {
  const interval = pick(2, 16);
  return [interval, pick(1, 4), pick(-4, 4), pick(0, 24), pick(-8, 8)];
}

// Film values drawn from ranges that look good, the dust sprite kept, and grain and flicker
// kept within 2 x grain + 2 x flicker <= 127, beyond which bright grain turns dark.
export function randomFilmValues(dustSprite) {
  const grain = pick(2, 20);
  const flicker = pick(0, Math.min(12, 63 - grain));
  return [pick(0, 4), grain, flicker, pick(0, 300), pick(0, 400), dustSprite];
}
