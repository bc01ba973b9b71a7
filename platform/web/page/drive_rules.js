// What drive C: takes and how it names what it shows: the page's own rules
// beside the editor's file names (which the editor's code applies).

// The largest file the drive takes: an image file is 407 bytes, a palette a
// few hundred; the editor reads nothing useful beyond the first few.
export const LARGEST_UPLOAD = 1024 * 1024;
const LARGEST_UPLOAD_TEXT = '1 MiB (1,048,576 bytes)';
// The largest ZIP archive the page reads (a larger file named .zip is an
// ordinary file, and too large for the drive), and the most its files may
// come to: as much as such an archive holds stored.
export const LARGEST_ARCHIVE = 64 * 1024 * 1024;
export const LARGEST_ARCHIVE_TEXT = '64 MiB (67,108,864 bytes)';
// The most entries the drive takes from one archive: as many as the root
// folder of a PC's drive C: holds.
export const MOST_ARCHIVE_ENTRIES = 512;

// A file added is read as a ZIP archive (if its bytes are one) by its name
// and size.
export const readsAsArchive = (name, size) => /\.zip$/i.test(name) && size <= LARGEST_ARCHIVE;

// Why a file of this many bytes is not taken, or null when it is.
export function sizeRefusal(size) {
  if (size <= LARGEST_UPLOAD) return null;
  return `it is ${size.toLocaleString('en')} bytes, and the drive takes files of at most ${LARGEST_UPLOAD_TEXT}`;
}

// Names starting with "." are the file services' temporary files (and the
// work the page keeps), never the user's: the list leaves them out.
export const isUsersFile = (name) => !name.startsWith('.');

// The picture of an image file downloads as its name with .png for its
// extension.
export const pngNameOf = (name) => name.replace(/\.[^.]*$/, '') + '.png';

// Of the files opened with the app, the first image and the first palette
// ('' where there is none).
export function launchedPair(names) {
  return {
    image: names.find((name) => /\.TVK$/i.test(name)) || '',
    palette: names.find((name) => /\.PAL$/i.test(name)) || '',
  };
}
