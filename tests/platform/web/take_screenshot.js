// Takes the page's guide's picture of the browser edition, or the page as a device
// shows it (page_driver.js's DEVICES: phone, phone-landscape, laptop, 4k, ...):
//   node tests/platform/web/take_screenshot.js OUT.png [DEVICE]
'use strict';

const path = require('node:path');
const driver = require('./page_driver.js');

const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(__dirname, '../../../build/web/site'));

// A small face, and a save, so that the list shows a file.
const strokes = [
  [14, [[6, 5], [7, 5], [12, 5], [13, 5], [6, 6], [7, 6], [12, 6], [13, 6]]],
  [4, [[5, 12], [6, 13], [7, 14], [8, 14], [9, 14], [10, 14], [11, 14], [12, 14], [13, 13], [14, 12]]],
];

async function main() {
  const [out, device] = process.argv.slice(2);
  if (!out || (device && !driver.DEVICES[device])) {
    throw new Error(`usage: node take_screenshot.js OUT.png [${Object.keys(driver.DEVICES).join('|')}]`);
  }
  await driver.withSite(webDir, 'web-shot', async ({ browser, address }) => {
    const tab = await driver.open(browser, address, { scaleMode: null });  // the default
    if (device) await driver.emulate(tab, device);
    else await tab.setViewport({ width: 1000, height: 520 });
    for (const [box, cells] of strokes) {
      await driver.click(tab, [48 + 36 * box, 318]);
      for (const [i, j] of cells) await driver.click(tab, [15 + 10 * i, 20 + 10 * j]);
    }
    await driver.click(tab, [420, 244]);
    await driver.type(tab, 'smile');
    await driver.press(tab, 'Enter');
    await driver.whenWaiting(tab);
    await tab.mouse.move(0, 0);
    await tab.screenshot({ path: out });
  });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
