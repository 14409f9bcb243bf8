// What the page keeps in the browser: the settings and named snapshots in local storage,
// the maker's own picture files (their original bytes) in IndexedDB.
import { checkSettings } from './settings.js';

const SETTINGS_KEY = 'fx-studio.settings';
const SNAPSHOTS_KEY = 'fx-studio.snapshots';
const DB_NAME = 'fx-studio';
const STORE = 'pictures';

// Pictures over this size are used in the session but not kept: the browser's quota is
// shared with everything else and a reload must not fail on it.
export const MAX_KEPT_PICTURE_BYTES = 16 * 1024 * 1024;

export function loadStoredSettings() {
  try {
    const text = localStorage.getItem(SETTINGS_KEY);
    return text ? checkSettings(JSON.parse(text)) : null;
  } catch {
    return null;
  }
}

export function storeSettings(settings) {
  try {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(settings));
    return true;
  } catch {
    return false;
  }
}

// Snapshots: { name: settings }; damaged entries are dropped on reading.
export function loadSnapshots() {
  try {
    const raw = JSON.parse(localStorage.getItem(SNAPSHOTS_KEY) || '{}');
    const out = {};
    for (const [name, s] of Object.entries(raw)) {
      try {
        out[name] = checkSettings(s);
      } catch { /* a snapshot from an older page: left out */ }
    }
    return out;
  } catch {
    return {};
  }
}

export function storeSnapshots(snapshots) {
  try {
    localStorage.setItem(SNAPSHOTS_KEY, JSON.stringify(snapshots));
    return true;
  } catch {
    return false;
  }
}

function openDb() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DB_NAME, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function withStore(mode, work) {
  const db = await openDb();
  try {
    return await new Promise((resolve, reject) => {
      // Strict durability: complete means written, so a reload right after sees the change.
      const tx = db.transaction(STORE, mode, { durability: 'strict' });
      const result = work(tx.objectStore(STORE));
      tx.oncomplete = () => resolve(result && 'result' in result ? result.result : undefined);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
  } finally {
    db.close();
  }
}

// Keeps a picture file's bytes; answers false (and keeps nothing) when it is too big or the
// browser refuses it.
export async function keepPicture(name, bytes) {
  if (bytes.length > MAX_KEPT_PICTURE_BYTES) return false;
  try {
    await withStore('readwrite', (store) => store.put(bytes, name));
    return true;
  } catch {
    return false;
  }
}

// Every kept picture: a Map of name to bytes; an empty one where IndexedDB is not there.
export async function loadKeptPictures() {
  const pictures = new Map();
  try {
    const db = await openDb();
    await new Promise((resolve, reject) => {
      const tx = db.transaction(STORE, 'readonly');
      const request = tx.objectStore(STORE).openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return;
        pictures.set(String(cursor.key), new Uint8Array(cursor.value));
        cursor.continue();
      };
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  } catch { /* no storage: pictures live for the session only */ }
  return pictures;
}

// Deletes a kept picture; answers once the browser has committed the delete (true), or false
// when the storage refused the delete. Where the storage cannot be opened at all nothing was
// kept (loadKeptPictures finds nothing either): true.
export async function forgetPicture(name) {
  let db;
  try {
    db = await openDb();
  } catch {
    return true;
  }
  try {
    await new Promise((resolve, reject) => {
      const tx = db.transaction(STORE, 'readwrite', { durability: 'strict' });
      tx.objectStore(STORE).delete(name);
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
    return true;
  } catch {
    return false;
  } finally {
    db.close();
  }
}
