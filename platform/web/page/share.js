// Share links: a link to the page whose fragment holds an icon and its
// palette (the two files' bytes), and a name. Opening one puts them on the
// drive as NAME.TVK and NAME.PAL, under another name when a file there holds
// something else, and starts the editor with them.

const SHARE_KEY = 'share';
const SHARE_NAME = /^[A-Z0-9_-]{1,8}$/;

export function toBase64Url(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('not base64url');
  return Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
}

// The name of a link to the icon last saved to or loaded from imageName
// (SHARED where that name cannot stand in a link).
export function shareNameOf(imageName) {
  const base = (imageName || '').replace(/^.*[\\:]/, '').replace(/\..*$/, '').toUpperCase();
  return SHARE_NAME.test(base) ? base : 'SHARED';
}

// The fragment of a link to the image and palette files' bytes, named.
export function shareFragment(name, image, palette) {
  return `${SHARE_KEY}=${name}/${toBase64Url(image)}/${toBase64Url(palette)}`;
}

// The files of the link the page was opened by, if any: {name, image,
// palette}; null for no link, or an Error that says why the link is not
// opened. Never throws, whatever the fragment holds.
export function sharedFiles(hash) {
  if (!hash.startsWith(`#${SHARE_KEY}=`)) return null;
  const match = /^#share=([^/]*)\/([^/]*)\/([^/]*)$/.exec(hash);
  if (!match) return new Error('it is not of the form #share=NAME/ICON/PALETTE');
  let name = '';
  try {
    name = decodeURIComponent(match[1]).toUpperCase();
  } catch {
    // a bad % escape: no name
  }
  if (!SHARE_NAME.test(name)) return new Error('its name is not one of at most 8 letters, digits, - or _');
  try {
    const image = fromBase64Url(match[2]), palette = fromBase64Url(match[3]);
    // The editor's image file, 407 bytes; a palette of 16 short lines.
    if (image.length !== 407 || palette.length > 1024) return new Error('its icon or palette is damaged');
    return { name, image, palette };
  } catch {
    return new Error('its icon or palette is damaged');
  }
}

// Puts the link's files on the drive: under the link's name, unless a file
// of that name holds other bytes; then under the name with a number (FACE2,
// FACE3, ...). Gives back the two names taken and what to say.
export function putSharedFiles(drive, shared) {
  const same = (name, bytes) => {
    const now = drive.bytesOrNone(name);
    return now === null || (now.length === bytes.length && now.every((byte, i) => byte === bytes[i]));
  };
  for (let n = 1; n < 100; ++n) {
    const suffix = n === 1 ? '' : String(n);
    const base = shared.name.slice(0, 8 - suffix.length) + suffix;
    const image = `${base}.TVK`, palette = `${base}.PAL`;
    if (!same(image, shared.image) || !same(palette, shared.palette)) continue;
    drive.write(image, shared.image);
    drive.write(palette, shared.palette);
    const note = n === 1 ? `${image} and ${palette} are the link's icon and palette.`
      : `${shared.name}.TVK or ${shared.name}.PAL holds something else: the link's icon and palette are ${image} and ${palette}.`;
    return { image, palette, note };
  }
  return null;
}
