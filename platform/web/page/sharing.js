// Share links on the page: the link made for the editor's icon, and a link
// the page is opened by (or is given later) taken onto the drive.
import { callEditor } from './editor_calls.js';
import { putSharedFiles, shareFragment, shareNameOf, sharedFiles } from './share.js';

// The link for the editor's icon now, named by the file it was last saved
// to or loaded from; null when the editor cannot write the pair.
function makeShareLink(module) {
  const image = '/tmp/share.tvk', palette = '/tmp/share.pal';
  if (!callEditor(module, 'tarvik_write_icon_pair', [image, palette])) return null;
  const bytes = [module.FS.readFile(image), module.FS.readFile(palette)];
  module.FS.unlink(image);
  module.FS.unlink(palette);
  const address = new URL(location.href);
  address.hash = shareFragment(shareNameOf(module.UTF8ToString(module._tarvik_image_name()) || 'ICON'), ...bytes);
  return address.href;
}

export function offerShareLinks(run) {
  const shareLink = document.getElementById('share-link');
  document.getElementById('share-button').addEventListener('click', () => {
    if (!run.module) return;
    const link = makeShareLink(run.module);
    if (!link) return;
    shareLink.value = link;
    shareLink.hidden = false;
    shareLink.select();
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
  });
}

// A share link: its files go on the drive before the editor starts, and
// the first run opens them (startArguments gets their names, which the
// editor's main takes); one opened later in this page goes on the drive only.
export function takeSharedLinks(drive, startArguments) {
  function take() {
    const shared = sharedFiles(location.hash);
    if (!shared) return;
    history.replaceState(null, '', location.pathname + location.search);  // a reload adds nothing again
    if (shared instanceof Error) {
      drive.say(`The link is not opened: ${shared.message}.`);
      return;
    }
    const put = putSharedFiles(drive, shared);
    if (!put) {
      drive.say(`The link is not opened: every name for ${shared.name} holds something else.`);
      return;
    }
    if (!drive.running) startArguments.push(put.image, put.palette);
    drive.say(drive.running ? `${put.note} LOAD IMAGE and LOAD PALETTE open them.` : put.note);
    if (drive.running) drive.keep();
  }
  drive.beforeStart = take;
  window.addEventListener('hashchange', take);
}
