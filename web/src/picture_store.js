// The maker's pictures: decoded for the stage, their files' bytes for the scene zip, kept in
// the browser's storage, and the settings of a link that wait for pictures this browser lacks.
import { picturesNamed } from './settings.js';
import { decodePicture, pictureName, PictureError } from './pictures.js';
import * as storage from './storage.js';
import { standIn, waitingMessage } from './waiting_link.js';

export class PictureStore {
  constructor(view) {
    this.view = view;
    this.pictures = new Map();      // name -> decoded picture
    this.pictureBytes = new Map();  // name -> the file's bytes, for the exported scene
    this.generation = 0;            // counts changes of the pictures held, for lending a plug-in
    this.waiting = null;            // settings of a link that wait for their pictures
  }

  // The pictures kept in this browser from earlier sessions.
  async loadKept() {
    for (const [name, bytes] of await storage.loadKeptPictures()) {
      try {
        this.addDecoded(name, bytes, await decodePicture(name, bytes));
      } catch { /* a kept picture the browser no longer reads: left out */ }
    }
  }

  missing(settings) {
    return picturesNamed(settings).filter((n) => !this.pictures.has(n));
  }

  addDecoded(name, bytes, picture) {
    this.generation++;
    this.pictures.set(name, picture);
    this.pictureBytes.set(name, bytes);
  }

  // The maker's own picture files, by picker or drop. Answers the names taken.
  async addFiles(files) {
    const taken = [];
    for (const file of files) {
      const name = pictureName(file.name);
      try {
        const bytes = new Uint8Array(await file.arrayBuffer());
        this.addDecoded(name, bytes, await decodePicture(name, bytes));
        if (!await storage.keepPicture(name, bytes)) {
          this.view.message(`${name} is used now but too big to keep in this browser (over ` +
                            `${storage.MAX_KEPT_PICTURE_BYTES / 1024 / 1024} MB): a reload will not have it`, 'note');
        }
        taken.push(name);
      } catch (e) {
        this.view.message(e instanceof PictureError ? e.message : `${name}: ${e.message}`, 'error');
      }
    }
    return taken;
  }

  // Takes a picture out of the studio and the browser's storage, unless `settings` use it.
  async forget(name, settings) {
    const uses = [];
    if (settings.background.kind === 'picture' && settings.background.picture === name) uses.push('the background');
    for (const sp of settings.sprites) if (sp.source === name) uses.push(`sprite ${sp.number}`);
    if (picturesNamed(settings).includes(name) && !uses.length) uses.push('a cue of fallpetal');
    if (uses.length) {
      this.view.message(`${name} is in use by ${uses.join(', ')}; choose another picture there first`, 'error');
      return false;
    }
    // Out of the browser's storage first, the delete committed: once the studio no longer
    // shows it, a reload does not bring it back.
    if (!(await storage.forgetPicture(name))) {
      this.view.message(`${name} could not be removed from this browser's storage; it stays`, 'error');
      return false;
    }
    this.pictures.delete(name);
    this.generation++;
    this.pictureBytes.delete(name);
    return true;
  }

  // Settings naming pictures the studio lacks wait for them; answers what the stage can show
  // meanwhile.
  waitFor(settings) {
    const missing = this.missing(settings);
    if (!missing.length) return settings;
    this.waiting = settings;
    this.view.message(waitingMessage(missing), 'error');
    return standIn(settings, missing);
  }

  // The waiting settings once none of their pictures is missing any more, else null.
  takeWaiting() {
    if (!this.waiting) return null;
    const missing = this.missing(this.waiting);
    if (missing.length) {
      this.view.message(waitingMessage(missing), 'note');
      return null;
    }
    const settings = this.waiting;
    this.waiting = null;
    this.view.message('all its pictures are here: the link\'s settings are applied');
    return settings;
  }
}
