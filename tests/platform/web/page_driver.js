// Driving the page in chromium for the tests and the benchmark: the browser,
// the editor's screen points, the drive list, and pixel comparisons.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { execFileSync } = require('node:child_process');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../../platform/web/static_server.js');

const SCREEN_WIDTH = 640;
const SCREEN_HEIGHT = 350;
const CHROMIUM = process.env.TARVIK_CHROMIUM || '/usr/bin/chromium';

function launchBrowser(profile) {
  fs.mkdirSync(profile, { recursive: true });
  const args = ['--disable-background-networking', '--disable-component-update', '--no-first-run',
                '--disable-default-apps', '--mute-audio', '--disable-dev-shm-usage'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, userDataDir: profile, args });
}

// For the tools and benchmarks: serves the site folder, starts chromium with
// a profile in a scratch folder named after `name`, and runs
// work({ browser, address, scratch }); the browser, the server and the
// scratch folder are gone afterwards, whatever happened.
async function withSite(webDir, name, work) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), `tarvik-${name}-`));
  try {
    const server = await serve(webDir);
    try {
      const browser = await launchBrowser(path.join(scratch, 'profile'));
      try {
        return await work({ browser, address: `http://127.0.0.1:${server.address().port}/`, scratch });
      } finally {
        await browser.close();
      }
    } finally {
      server.close();
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// The sites of one test file, each served at an address of its own: the
// browser keeps a drive and a service worker per address, so a test that asks
// for its own starts with nothing another test stored, and can run alone.
function ownSites(webDir) {
  const servers = [];
  return {
    async serve(folder = webDir) {
      const server = await serve(folder);
      servers.push(server);
      return { server, address: `http://127.0.0.1:${server.address().port}/` };
    },
    close() { for (const server of servers) server.close(); },
  };
}

// What a test file needs (`hooks` are node:test's before and after): a
// scratch folder named after it, sites of its own, and a browser launched
// before its tests and closed, with the sites and the folder, after them.
function testSetting(name, webDir, { before, after }) {
  const setting = { browser: null, sites: ownSites(webDir), scratch: fs.mkdtempSync(path.join(os.tmpdir(), `tarvik-${name}-`)) };
  before(async () => {
    setting.browser = await launchBrowser(path.join(setting.scratch, 'profile'));
  });
  after(async () => {
    if (setting.browser) await setting.browser.close();
    setting.sites.close();
    fs.rmSync(setting.scratch, { recursive: true, force: true });
  });
  return setting;
}

// The devices the page is tried on: phones held both ways (touch, two device
// pixels a CSS pixel), a narrow phone, a laptop, the laptop zoomed to 200 %,
// a 4K screen.
// Points of the editor's screen, as the replay scripts name them, and a
// script's line that clicks one.
const PLACES = {
  strip: (k) => [48 + 36 * k, 318],
  cell: (i, j) => [15 + 10 * i, 20 + 10 * j],
  decrease: [402, 132],
  increase: [498, 132],
  exit: [300, 160],
  savePalette: [420, 187],
  saveImage: [420, 244],
  loadImage: [420, 271],
  loadPalette: [420, 215],
  clickLine: (point) => 'click ' + point.join(' '),
};

const DEVICES = {
  phone: { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  'phone-landscape': { width: 667, height: 375, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
  'narrow-phone': { width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  laptop: { width: 1280, height: 800, deviceScaleFactor: 1 },
  'laptop-zoomed': { width: 640, height: 400, deviceScaleFactor: 2 },
  '4k': { width: 3840, height: 2160, deviceScaleFactor: 1 },
};

// Sets the viewport of a device and waits until the canvas has been fitted
// to the new stage.
async function emulate(tab, device) {
  await tab.setViewport(DEVICES[device]);
  await tab.waitForFunction(() => {
    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage');
    const ratio = window.devicePixelRatio;
    return canvas.width === Math.max(1, Math.round(stage.clientWidth * ratio)) &&
      canvas.height === Math.max(1, Math.round(stage.clientHeight * ratio));
  });
  await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// The editor waits for input, with nothing handed to it.
function whenWaiting(tab) {
  return tab.waitForFunction(() => window.tarvik && tarvik.idle && tarvik.phase === 1, { timeout: 10000 });
}

// The tests read the picture back from the canvas, each picture pixel at the
// middle of the canvas pixels that show it, which the nearest mode keeps
// exact; scale.test.js looks at the other modes.
// A scaleMode of null leaves the browser's storage as it is.
// launchable: the page is given a launch queue of the test's own, as an
// installed app has one, whose consumer the test calls (window.launchWith)
// as the system would with the files it opens the app with.
async function open(browser, address, { countScheduling = false, countTones = false, scaleMode = 'nearest',
                                        launchable = false } = {}) {
  const tab = await browser.newPage();
  tab.on('pageerror', (error) => console.error('page error:', error.message));
  if (launchable) {
    await tab.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'launchQueue', { value: { setConsumer(consumer) { window.launchWith = consumer; } } });
    });
  }
  if (scaleMode) await tab.evaluateOnNewDocument((mode) => localStorage.setItem('tarvik-scale-mode', mode), scaleMode);
  if (countTones) {
    await tab.evaluateOnNewDocument(() => {
      window.tones = 0;
      const start = OscillatorNode.prototype.start;
      OscillatorNode.prototype.start = function (...args) {
        window.tones += 1;
        return start.apply(this, args);
      };
    });
  }
  if (countScheduling) {
    await tab.evaluateOnNewDocument(() => {
      window.scheduled = {};
      for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback']) {
        const original = window[name];
        if (!original) continue;
        window[name] = function (...args) {
          window.scheduled[name] = (window.scheduled[name] || 0) + 1;
          return original.apply(this, args);
        };
      }
    });
  }
  await tab.setViewport({ width: 1280, height: 800 });  // wide enough for the panel beside the stage
  await tab.goto(address);
  await whenWaiting(tab);
  return tab;
}

// Where a picture point is on the page: the centre of its pixel on the
// scaled picture.
async function pagePoint(tab, [x, y]) {
  const box = await tab.evaluate(() => tarvik.pictureBox());
  return [box.left + ((x + 0.5) * box.width) / SCREEN_WIDTH, box.top + ((y + 0.5) * box.height) / SCREEN_HEIGHT];
}

async function click(tab, point) {
  const [x, y] = await pagePoint(tab, point);
  await tab.mouse.move(x, y);
  await tab.mouse.down();
  await tab.mouse.up();
  await whenWaiting(tab);
}

// Keys go to the canvas, which a click on it has focused.
async function type(tab, text) {
  await tab.keyboard.type(text);
}

async function press(tab, key) {
  await tab.keyboard.press(key);
}

function driveNames(tab) {
  return tab.$$eval('#files li', (items) => items.map((item) => item.dataset.name));
}

// The bytes behind a file's link ('download' or 'png').
async function download(tab, name, link = 'download') {
  await tab.waitForFunction((n, l) => {
    const a = document.querySelector(`#files li[data-name="${n}"] a.${l}`);
    return a && a.href;
  }, {}, name, link);
  const base64 = await tab.evaluate(async (n, l) => {
    const a = document.querySelector(`#files li[data-name="${n}"] a.${l}`);
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
  }, name, link);
  return Buffer.from(base64, 'base64');
}

// Clicks a control that starts a download, and gives back what the browser
// saved: the name the page suggested and the bytes.
async function downloadBy(tab, selector, folder) {
  fs.mkdirSync(folder, { recursive: true });
  const session = await tab.browser().target().createCDPSession();
  try {
    await session.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
    const begun = new Promise((resolve) => session.on('Browser.downloadWillBegin', resolve));
    const ended = new Promise((resolve) => session.on('Browser.downloadProgress', (progress) => {
      if (progress.state !== 'inProgress') resolve(progress);
    }));
    await tab.click(selector);
    const { guid, suggestedFilename } = await begun;
    const progress = await ended;
    assert.equal(progress.state, 'completed', `the download of ${suggestedFilename}`);
    return { name: suggestedFilename, bytes: fs.readFileSync(require('node:path').join(folder, guid)) };
  } finally {
    await session.send('Browser.setDownloadBehavior', { behavior: 'default' });
    await session.detach();
  }
}

// Keys the driver's keyboard has no name for (ü of a German layout, say):
// the browser's own key events, with the character the layout gives.
async function typeCharacter(tab, character, code) {
  const session = await tab.createCDPSession();
  try {
    await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: character, code, text: character, unmodifiedText: character });
    await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character, code });
  } finally {
    await session.detach();
  }
}

// Uploads the file and waits until the list shows it under the name (by
// default its ASCII name in upper case).
async function upload(tab, file, name = require('node:path').basename(file).toUpperCase()) {
  const input = await tab.$('#upload');
  await input.uploadFile(file);
  await tab.waitForFunction((n) => [...document.querySelectorAll('#files li')].some((item) => item.dataset.name === n),
                           {}, name);
}

// Drops files ({name: text}) on the drive list, as a drag from the desktop
// does, and waits until the list has been shown again.
async function drop(tab, files) {
  await tab.evaluate(async (named) => {
    const transfer = new DataTransfer();
    for (const [name, text] of Object.entries(named)) transfer.items.add(new File([text], name));
    const list = document.getElementById('drive');
    list.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    list.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    await tarvik.drive.whenAdded();
  }, files);
}

function pointerStyle(tab) {
  return tab.$eval('#screen', (canvas) => getComputedStyle(canvas).cursor);
}

// Pixels as {width, height, data: Buffer of RGBA}.
async function pixelsIn(tab, script, argument) {
  const picture = await tab.evaluate(script, argument);
  return { width: picture.width, height: picture.height, data: Buffer.from(picture.data, 'base64') };
}

// Decodes a PNG with the browser's own decoder.
function decodePng(tab, bytes) {
  return pixelsIn(tab, async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: image.width, height: image.height, data: btoa(text) };
  }, bytes.toString('base64'));
}

// The whole canvas, a pixel of it a device pixel.
function canvasPixels(tab) {
  return pixelsIn(tab, () => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
}

// Where the picture is on the canvas, in canvas pixels: [x, y, width, height].
function pictureArea(tab) {
  return tab.evaluate(() => [...new Int32Array(tarvik.module.HEAPU8.buffer, tarvik.module._tarvik_picture_area(), 4)]);
}

// The editor's screen, 640 by 350, read from the canvas at the middle of
// the canvas pixels that show each picture pixel.
async function screenPixels(tab) {
  const canvas = await canvasPixels(tab);
  const [left, top, width, height] = await pictureArea(tab);
  const data = Buffer.alloc(SCREEN_WIDTH * SCREEN_HEIGHT * 4);
  for (let y = 0; y < SCREEN_HEIGHT; ++y) {
    const row = top + Math.floor(((2 * y + 1) * height) / (2 * SCREEN_HEIGHT));
    for (let x = 0; x < SCREEN_WIDTH; ++x) {
      const column = left + Math.floor(((2 * x + 1) * width) / (2 * SCREEN_WIDTH));
      canvas.data.copy(data, (y * SCREEN_WIDTH + x) * 4, (row * canvas.width + column) * 4, (row * canvas.width + column + 1) * 4);
    }
  }
  return { width: SCREEN_WIDTH, height: SCREEN_HEIGHT, data };
}

function crop(picture, left, top, width, height) {
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y)
    picture.data.copy(data, y * width * 4, ((top + y) * picture.width + left) * 4, ((top + y) * picture.width + left + width) * 4);
  return { width, height, data };
}

// Runs the scripted host (the program given) on the script's lines in a new
// folder under `scratch` that holds the files given ({name: bytes}), and
// gives back the folder.
function replayIn(program, scratch, files, lines) {
  const folder = fs.mkdtempSync(path.join(scratch, 'replay-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), bytes);
  fs.writeFileSync(path.join(folder, 'script'), lines.join('\n') + '\n');
  execFileSync(program, ['script'], { cwd: folder, stdio: 'pipe' });
  return folder;
}

// Reports the first pixel that differs, with both colours.
function assertSamePixels(actual, expected, what) {
  assert.equal(actual.width, expected.width, `${what}: width`);
  assert.equal(actual.height, expected.height, `${what}: height`);
  for (let i = 0; i < expected.data.length; i += 4) {
    if (actual.data.readUInt32BE(i) === expected.data.readUInt32BE(i)) continue;
    const pixel = i / 4;
    const colour = (d) => `#${d.subarray(i, i + 3).toString('hex')}`;
    assert.fail(`${what}: pixel (${pixel % expected.width}, ${Math.floor(pixel / expected.width)}) is ` +
                `${colour(actual.data)}, expected ${colour(expected.data)}`);
  }
}

async function assertScreenIs(tab, pngFile) {
  const expected = await decodePng(tab, fs.readFileSync(pngFile));
  assertSamePixels(await screenPixels(tab), expected, `the screen against ${pngFile}`);
}

module.exports = {
  PLACES, DEVICES, emulate,
  launchBrowser, withSite, ownSites, testSetting, open, whenWaiting, pagePoint, click, type, typeCharacter, press, driveNames, download, downloadBy, upload, drop,
  pointerStyle,
  decodePng,
  canvasPixels, pictureArea, screenPixels, crop, assertSamePixels, assertScreenIs, replayIn,
};
