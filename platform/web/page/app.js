// The page as an installed app: the service worker that keeps its files for
// starting offline, and the files the system opens with it.

// After one visit the page starts without the network. Resolves once this
// version's files are all kept (never, where the browser has no workers).
export function keepPageOffline() {
  if (!('serviceWorker' in navigator)) return new Promise(() => {});
  navigator.serviceWorker.register('offline.js').catch((error) => console.error(`offline.js: ${error.message}`));
  return navigator.serviceWorker.ready;
}

// The .tvk and .pal files opened with the installed app go on drive C:
// under the names the editor gives them, once the editor runs; opened then
// calls back with the names taken.
export function takeLaunchedFiles(drive, opened) {
  if (!('launchQueue' in window)) return;
  window.launchQueue.setConsumer(async (launch) => {
    if (!launch.files || !launch.files.length) return;
    await drive.started;
    const files = await Promise.all(launch.files.map((handle) => handle.getFile()));
    const names = (await drive.addAll(files)).filter(Boolean);
    if (names.length) opened(names);
  });
}
