// Drive C: of the browser edition: a folder of the module's file system kept
// in the browser's IndexedDB, so that files stay across reloads, the run's
// unsaved work among them; and the list beside the screen.
import { isUsersFile, pngNameOf, readsAsArchive, sizeRefusal } from './drive_rules.js';
import { callEditor } from './editor_calls.js';
import { looksLikeZip, makeZip, readZip } from './zip.js';

const DRIVE = '/drive';
const WORK_INTERVAL = 1000;  // ms between stores of the run's work while it changes

export class Drive {
  constructor(list, message) {
    this.list = list;
    this.message = message;
    this.module = null;
    this.db = null;            // the storage
    this.kept = new Map();     // what the storage holds: each entry's state as last stored
    this.shown = null;         // the user's files the list shows, as a fingerprint
    this.storing = 0;          // stores under way
    this.workAt = -WORK_INTERVAL;  // when the run's work was last kept
    this.workTimer = 0;
    this.urls = [];
    this.onStored = [];
    this.adding = Promise.resolve();
    this.beforeStart = null;   // called once the files are there, before the editor starts
    this.running = false;      // the editor has started
    this.started = new Promise((resolve) => { this.markStarted = resolve; });  // resolved as it starts
    // The run's work is kept at once when the page is hidden or goes; leaving
    // asks first only while the store is behind the screen.
    const keepNow = () => this.running && this.keep(true);
    addEventListener('pagehide', keepNow);
    document.addEventListener('visibilitychange', () => document.hidden && keepNow());
    addEventListener('beforeunload', (event) => {
      keepNow();  // what was behind is now being stored
      if (!this.storing) return;
      event.preventDefault();
      event.returnValue = '';  // what older engines ask for
    });
  }

  // Before the editor starts: the drive's folder, filled from the storage.
  // One page at a time has the drive (the lock the page asked for as it
  // started): another page's copy, stored later, would undo this one's
  // saves. A second page waits until the first closes.
  mount(module, lock) {
    this.module = module;
    module.addRunDependency('drive');
    let granted = false;
    lock.then(() => {
      granted = true;
      this.say([]);
      this.load();
    });
    queueMicrotask(() => {
      if (!granted) this.say('The editor is open in another tab or window of this browser; it starts here once that one is closed.');
    });
  }

  load() {
    const FS = this.module.FS;
    const module = this.module;
    FS.mkdir(DRIVE);
    FS.mount(FS.filesystems.IDBFS, {}, DRIVE);
    FS.syncfs(true, (error) => {
      if (error) this.say('The browser keeps no files here: saved files last until the page closes.');
      this.db = FS.filesystems.IDBFS.dbs[DRIVE];
      this.kept = this.states();
      FS.chdir(DRIVE);
      // The editor starts whatever happens before it (a share link taken).
      // The list is shown once the editor runs (its first wait), since the
      // list uses the editor's code.
      try {
        if (this.beforeStart) this.beforeStart();
      } finally {
        module.removeRunDependency('drive');
      }
    });
  }

  // The user's files in the drive's root.
  names() {
    return this.module.FS.readdir(DRIVE)
      .filter(isUsersFile)
      .filter((name) => this.module.FS.isFile(this.module.FS.stat(`${DRIVE}/${name}`).mode))
      .sort();
  }

  // Each entry by its name, with what changes when it is saved, added or
  // removed: cheap enough to look at before every wait of the editor.
  states() {
    const FS = this.module.FS;
    return new Map(FS.readdir(DRIVE).filter((name) => name !== '.' && name !== '..').map((name) => {
      const status = FS.stat(`${DRIVE}/${name}`);
      return [name, `${status.ino}/${status.mtime.getTime()}/${status.size}`];
    }));
  }

  // The run's unsaved work, which the editor's code keeps in the folder, is
  // stored with the rest: at once when it first changes, then at most every
  // WORK_INTERVAL while it goes on changing, and at once when asked.
  keepWork(now) {
    const wait = this.workAt + WORK_INTERVAL - performance.now();
    if (!now && (this.workTimer || !this.module._tarvik_work_unkept())) return;
    clearTimeout(this.workTimer);
    this.workTimer = 0;
    if (!now && wait > 0) {
      this.workTimer = setTimeout(() => this.keep(true), wait);
      return;
    }
    this.workAt = performance.now();
    this.module._tarvik_keep_work();
  }

  // Stores what has changed, in one transaction begun at once, which the
  // storage finishes even when the page goes meanwhile. A save is complete
  // before the editor waits, so a store never holds half of one; the
  // transaction keeps the old contents until the new are all written.
  keep(workNow = false) {
    if (!this.module) return;
    if (!this.running) this.markStarted();
    this.running = true;  // the editor waits: it has started
    this.keepWork(workNow);
    const now = this.states(), kept = this.kept;
    const listed = [...now].filter(([name]) => isUsersFile(name)).join('|');
    if (listed !== this.shown) this.show(listed);
    const changed = [...now.keys()].filter((name) => kept.get(name) !== now.get(name));
    const gone = [...kept.keys()].filter((name) => !now.has(name));
    if (!this.db || !changed.length && !gone.length) return;
    this.kept = now;
    this.storing += 1;
    const done = () => {
      if (!--this.storing) this.onStored.splice(0).forEach((resolve) => resolve());
    };
    const failed = () => {
      this.say('The files could not be stored in this browser.');
      this.kept = new Map();  // all again next time
      done();
    };
    try {
      const { IDBFS } = this.module.FS.filesystems;
      const transaction = this.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      for (const name of changed) IDBFS.loadLocalEntry(`${DRIVE}/${name}`, (error, entry) => store.put(entry, `${DRIVE}/${name}`));
      for (const name of gone) store.delete(`${DRIVE}/${name}`);
      transaction.oncomplete = done;
      transaction.onabort = failed;
      transaction.commit?.();
    } catch {
      failed();  // the browser closed the storage
    }
  }

  // Resolves once everything up to now is in the storage, the run's work
  // included: what waits for its interval is kept at once.
  whenStored() {
    if (this.running && (this.workTimer || this.module._tarvik_work_unkept())) this.keep(true);
    if (!this.storing) return Promise.resolve();
    return new Promise((resolve) => this.onStored.push(resolve));
  }

  // The message under the list: lines of text, and the offer to undo the
  // last change of the drive made from the list, if there is one to undo.
  say(lines, undo = null) {
    const children = [];
    for (const line of [].concat(lines).filter((text) => text)) {
      if (children.length) children.push(document.createElement('br'));
      children.push(line);
    }
    if (undo) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'undo';
      button.textContent = undo.label;
      button.addEventListener('click', () => this.undo(undo));
      if (children.length) children.push(' ');
      children.push(button);
    }
    this.message.replaceChildren(...children);
  }

  bytesOf(name) { return this.module.FS.readFile(`${DRIVE}/${name}`); }

  // A file's bytes, or null where there is none of that name.
  bytesOrNone(name) {
    const FS = this.module.FS;
    const path = `${DRIVE}/${name}`;
    return FS.analyzePath(path).exists && FS.isFile(FS.stat(path).mode) ? FS.readFile(path) : null;
  }

  // Whole or not at all, as a save is. The run's script carries the file
  // from here on, so that it replays in an empty folder.
  // Before the editor starts there is no run to note it in (its script
  // finds the file on the drive).
  write(name, bytes) {
    const FS = this.module.FS;
    const temporary = `${DRIVE}/.tarvik-upload`;
    FS.writeFile(temporary, bytes);
    FS.rename(temporary, `${DRIVE}/${name}`);
    if (this.running) callEditor(this.module, 'tarvik_record_file', [name]);
  }

  // An added file takes the name the editor gives that name when it creates
  // a file (ü and the PC character set's other letters as they are). Gives
  // back the name taken, or null for a file refused; notes gets the line
  // that says why, or how the name changed, and changes what the file
  // replaced. A ZIP archive is opened, but not one from an archive: that is
  // a file, so that an archive adds no more than it holds.
  async addOne(file, notes, changes, fromArchive = false) {
    if (!fromArchive && readsAsArchive(file.name, file.size)) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (looksLikeZip(bytes)) return this.addArchive(file.name, bytes, notes, changes);
      file = new File([bytes], file.name);
    }
    const tooLarge = sizeRefusal(file.size);
    if (tooLarge) {
      notes.push(`"${file.name}" is not added: ${tooLarge}.`);
      return null;
    }
    const name = this.module.UTF8ToString(callEditor(this.module, 'tarvik_drive_name', [file.name]));
    if (!name) {
      const rule = this.module.UTF8ToString(this.module._tarvik_drive_refusal());
      notes.push(`"${file.name}" is not added: ${rule}.`);
      return null;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const before = this.bytesOrNone(name);
    this.write(name, bytes);
    if (name !== file.name) notes.push(`"${file.name}" is now ${name}.`);
    if (before) {
      notes.push(`${name} is replaced.`);
      changes.push({ name, before, after: bytes });
    }
    return name;
  }

  // A ZIP archive's files are added as files are, each by its name.
  async addArchive(archive, bytes, notes, changes) {
    let entries;
    try {
      entries = await readZip(bytes);
    } catch (error) {
      notes.push(`"${archive}" is not added: ${error.message}.`);
      return null;
    }
    for (const entry of entries) {
      if (entry.refusal) notes.push(`"${entry.name}" of ${archive} is not added: ${entry.refusal}.`);
      else await this.addOne(new File([entry.bytes], entry.name), notes, changes, true);
    }
    return null;
  }

  // The whole drive as one ZIP archive.
  zip() {
    const FS = this.module.FS;
    return makeZip(this.names().map((name) => ({ name, bytes: this.bytesOf(name), date: FS.stat(`${DRIVE}/${name}`).mtime })));
  }

  // Adds files one after the other, in the order given; every file refused
  // is listed with its reason, and the files replaced can be had back.
  addAll(files) {
    const list = [...files];
    this.adding = this.adding.then(async () => {
      const notes = [], changes = [];
      const names = [];
      for (const file of list) names.push(await this.addOne(file, notes, changes));
      this.say(notes, changes.length ? { label: 'Undo replace', changes } : null);
      this.keep();
      return names;
    });
    return this.adding;
  }

  // One file: its name on the drive, or null.
  async add(file) { return (await this.addAll([file]))[0]; }

  whenAdded() { return this.adding; }

  remove(name) {
    const before = this.bytesOf(name);
    this.module.FS.unlink(`${DRIVE}/${name}`);
    if (this.running) callEditor(this.module, 'tarvik_record_deleted_file', [name]);
    this.say(`${name} is deleted.`, { label: 'Undo delete', changes: [{ name, before, after: null }] });
    this.keep();
  }

  // Puts back what a delete or an upload changed, for each file that is still
  // as that change left it: a file the editor has saved since is kept.
  undo({ changes }) {
    const notes = [];
    for (const { name, before, after } of changes) {
      const now = this.bytesOrNone(name);
      const unchanged = after === null ? now === null : now !== null && now.length === after.length &&
        now.every((byte, i) => byte === after[i]);
      if (!unchanged) {
        notes.push(`${name} has changed since; it is kept as it is now.`);
        continue;
      }
      this.write(name, before);
      notes.push(`${name} is back.`);
    }
    this.say(notes);
    this.keep();
  }

  // The picture of an image file as a PNG, made from the attributes the
  // editor's own loader gives; null for a file that holds no image.
  pngOf(name) {
    const at = callEditor(this.module, 'tarvik_image_rgba', [name]);
    if (!at) return null;
    const side = 20;
    const canvas = document.createElement('canvas');
    canvas.width = side;
    canvas.height = side;
    const pixels = new ImageData(new Uint8ClampedArray(this.module.HEAPU8.buffer, at, side * side * 4).slice(), side, side);
    canvas.getContext('2d').putImageData(pixels, 0, 0);
    return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  }

  show(listed) {
    this.shown = listed;
    this.urls.splice(0).forEach((url) => URL.revokeObjectURL(url));
    const names = this.names();
    this.list.replaceChildren(...names.map((name) => this.entry(name)));
    document.getElementById('no-files').hidden = names.length > 0;
  }

  entry(name) {
    const item = document.createElement('li');
    item.dataset.name = name;
    const label = document.createElement('span');
    label.className = 'name';
    label.textContent = name;
    item.append(label, this.link('download', new Blob([this.bytesOf(name)]), name, `Download ${name}`));
    const png = this.pngOf(name);
    if (png) {
      const pngName = pngNameOf(name);
      const link = this.link('PNG', null, pngName, `Download ${pngName}, the picture of ${name}`);
      link.classList.add('png');
      png.then((blob) => { link.href = this.url(blob); });
      item.append(link);
    }
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'delete';
    remove.textContent = 'delete';
    remove.title = `Delete ${name}`;
    remove.setAttribute('aria-label', remove.title);
    remove.addEventListener('click', () => this.remove(name));
    item.append(remove);
    return item;
  }

  link(text, blob, fileName, title) {
    const link = document.createElement('a');
    link.textContent = text;
    link.className = text.toLowerCase();
    link.download = fileName;
    link.title = title;
    link.setAttribute('aria-label', title);
    if (blob) link.href = this.url(blob);
    return link;
  }

  url(blob) {
    const url = URL.createObjectURL(blob);
    this.urls.push(url);
    return url;
  }
}

// The panel's ways onto and off the drive: files added by the button or
// dropped on the panel, and the whole drive downloaded as one ZIP.
export function offerDriveFiles(drive, run) {
  const aside = document.getElementById('drive');
  let zipUrl = null;
  document.getElementById('download-zip').addEventListener('click', () => {
    if (!run.module) return;
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = URL.createObjectURL(drive.zip());
    const link = document.createElement('a');
    link.href = zipUrl;
    link.download = 'tarvik-drive.zip';
    link.click();
  });

  const upload = document.getElementById('upload');
  document.getElementById('add-files').addEventListener('click', () => upload.click());
  upload.addEventListener('change', async () => {
    await drive.addAll(upload.files);
    upload.value = '';
  });
  for (const name of ['dragenter', 'dragover']) {
    aside.addEventListener(name, (event) => {
      event.preventDefault();
      aside.classList.add('dropping');
    });
  }
  aside.addEventListener('dragleave', () => aside.classList.remove('dropping'));
  aside.addEventListener('drop', (event) => {
    event.preventDefault();
    aside.classList.remove('dropping');
    drive.addAll(event.dataTransfer.files);
  });
}
