// Settings in the address: the fragment holds the settings (the stage, the timeline of cues)
// and the playhead's tick (`at`) as JSON in base64url, so a link or a reload restores the
// exact state. Nothing in it is ever run or used as a path.
import { checkSettings, SettingsError } from './settings.js';
import { isTick, MAX_TICK } from './timeline.js';

const PREFIX = '#s=';

export function encodeFragment(settings, tick = 0) {
  const bytes = new TextEncoder().encode(JSON.stringify({ ...settings, at: tick }));
  let text = '';
  for (const b of bytes) text += String.fromCharCode(b);
  return PREFIX + btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The settings and tick of a fragment, { settings, tick }; null for an empty one; a
// SettingsError for a broken one.
export function decodeFragment(hash) {
  if (!hash || hash === '#') return null;
  if (!hash.startsWith(PREFIX)) throw new SettingsError('the address does not hold studio settings');
  let json;
  try {
    const text = atob(hash.slice(PREFIX.length).replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
    json = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    throw new SettingsError('the settings in the address are damaged');
  }
  const tick = json && json.at !== undefined ? json.at : 0;
  if (!isTick(tick)) throw new SettingsError(`the tick in the address must be 0..${MAX_TICK}`);
  return { settings: checkSettings(json), tick };
}
