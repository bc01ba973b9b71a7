// The page as an installed app: the service worker that keeps its files for
// starting offline, and the files the system opens with it.
'use strict';

// After one visit the page starts without the network. Resolves once this
// version's files are all kept (never, where the browser has no workers).
function keepPageOffline() {
  if (!('serviceWorker' in navigator)) return new Promise(() => {});
  navigator.serviceWorker.register('offline.js').catch((error) => console.error(`offline.js: ${error.message}`));
  return navigator.serviceWorker.ready;
}

// A .tvk or .pal file opened with the installed app goes on drive C: under
// the name the editor gives it; opened then calls back with that name.
function takeLaunchedFiles(drive, opened) {
  if (!('launchQueue' in window)) return;
  window.launchQueue.setConsumer(async (launch) => {
    for (const handle of launch.files || []) {
      const name = await drive.add(await handle.getFile());
      if (name) opened(name);
    }
  });
}
