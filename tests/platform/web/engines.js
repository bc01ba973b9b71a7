// The page in each browser engine Debian has, behind one interface:
// chromium and firefox-esr driven by puppeteer-core (the DevTools protocol
// and WebDriver BiDi), WebKitGTK's MiniBrowser by its W3C WebDriver
// (WebKitWebDriver, under the X display the tests run in), spoken with
// node's own fetch. A tab offers what a user does: a click at a page
// point, keys, a control clicked, a file given to a file field, a reload, a
// window size; and evaluate(function, ...arguments) in the page.
'use strict';

const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');
const { launchBrowser } = require('./page_driver.js');

const ENGINES = ['chromium', 'firefox', 'webkit'];
const FIREFOX = process.env.TARVIK_FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.TARVIK_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const MINIBROWSER = process.env.TARVIK_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What the keys are called by each protocol.
const WEBDRIVER_KEYS = { Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', Control: '\uE009', Shift: '\uE008' };

// Polls a function of the page until it gives something true.
async function waitIn(tab, fn, args, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await tab.evaluate(fn, ...args);
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${timeout} ms in ${tab.engine} for ${fn}`);
    await sleep(30);
  }
}

// A tab of puppeteer's, chromium's or firefox's.
function puppeteerTab(engine, page) {
  return {
    engine,
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    waitFor(fn, ...args) { return waitIn(this, fn, args); },
    async click([x, y]) {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.up();
    },
    async press(key, modifiers = []) {
      for (const modifier of modifiers) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
    },
    type: (text) => page.keyboard.type(text),
    clickOn: (selector) => page.click(selector),
    async upload(selector, file) { await (await page.$(selector)).uploadFile(file); },
    async goto(address) { await page.goto(address); },
    async reload() { await page.reload(); },
    resize: (width, height) => page.setViewport({ width, height }),
    close: () => page.close(),
  };
}

async function launchPuppeteer(engine, scratch) {
  const browser = engine === 'chromium'
    ? await launchBrowser(path.join(scratch, 'profile'))
    : await puppeteer.launch({ browser: 'firefox', executablePath: FIREFOX, headless: true,
                               userDataDir: path.join(scratch, 'profile') });
  return {
    engine,
    async newTab() {
      const page = await browser.newPage();
      page.on('pageerror', (error) => console.error(`${engine} page error:`, error.message));
      return puppeteerTab(engine, page);
    },
    close: () => browser.close(),
  };
}

// A free port of the loopback, for the WebDriver server.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The W3C WebDriver of WebKitGTK: one session, one MiniBrowser window, which
// every tab in turn uses (a test opens one page at a time).
async function launchWebKit(scratch) {
  if (!process.env.DISPLAY) throw new Error('WebKitGTK needs an X display (DISPLAY is not set)');
  for (const file of [WEBKIT_DRIVER, MINIBROWSER]) fs.accessSync(file, fs.constants.X_OK);
  const port = await freePort();
  const log = fs.openSync(path.join(scratch, 'webkit-driver.log'), 'w');
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], { stdio: ['ignore', log, log] });
  const base = `http://127.0.0.1:${port}`;
  async function call(method, address, body) {
    const response = await fetch(base + address, {
      method, headers: { 'Content-Type': 'application/json; charset=utf-8' }, body: body && JSON.stringify(body),
    });
    const { value } = await response.json();
    if (value && value.error) throw new Error(`WebDriver ${method} ${address}: ${value.error}: ${value.message}`);
    return value;
  }
  let session;
  for (let tries = 0; !session; ++tries) {
    try {
      session = await call('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } } });
    } catch (error) {
      if (tries > 50) throw error;
      await sleep(100);  // the driver is still starting
    }
  }
  const at = (address) => `/session/${session.sessionId}${address}`;
  const actions = (list) => call('POST', at('/actions'), { actions: list });
  // A function of the page, with its arguments, run as WebDriver's async
  // script: its promise's value (JSON) comes back.
  const evaluate = async (fn, ...args) => {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve((${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`;
    const result = await call('POST', at('/execute/async'), { script, args });
    if (result.error) throw new Error(`in the page: ${result.error}`);
    return result.value;
  };
  const key = (name) => WEBDRIVER_KEYS[name] || name;
  const keys = (down, pressed, up) => actions([{ type: 'key', id: 'keys', actions: [
    ...down.map((value) => ({ type: 'keyDown', value })), ...pressed.flatMap((value) => [
      { type: 'keyDown', value }, { type: 'keyUp', value }]), ...up.map((value) => ({ type: 'keyUp', value }))] }]);
  const tab = {
    engine: 'webkit',
    evaluate,
    waitFor(fn, ...args) { return waitIn(this, fn, args); },
    click: ([x, y]) => actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
      { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }]),
    async press(name, modifiers = []) {
      const held = modifiers.map(key);
      await keys(held, [key(name)], [...held].reverse());
    },
    type: (text) => keys([], [...text], []),
    async clickOn(selector) {
      const element = await call('POST', at('/element'), { using: 'css selector', value: selector });
      await call('POST', at(`/element/${Object.values(element)[0]}/click`), {});
    },
    async upload(selector, file) {
      const element = await call('POST', at('/element'), { using: 'css selector', value: selector });
      await call('POST', at(`/element/${Object.values(element)[0]}/value`), { text: file });
    },
    goto: (address) => call('POST', at('/url'), { url: address }),
    reload: () => call('POST', at('/refresh'), {}),
    // The window's size less what the browser's frame takes of it.
    async resize(width, height) {
      for (let i = 0; i < 3; ++i) {
        const [innerWidth, innerHeight, outerWidth, outerHeight] =
          await evaluate(() => [innerWidth, innerHeight, outerWidth, outerHeight]);
        if (innerWidth === width && innerHeight === height) return;
        await call('POST', at('/window/rect'), { width: width + outerWidth - innerWidth,
                                                 height: height + outerHeight - innerHeight });
        await sleep(100);
      }
    },
    close: () => call('POST', at('/url'), { url: 'about:blank' }),
  };
  return {
    engine: 'webkit',
    newTab: async () => tab,
    async close() {
      try {
        await call('DELETE', at(''));
      } finally {
        driver.kill();
        fs.closeSync(log);
      }
    },
  };
}

// Starts the engine named (one of ENGINES), its profile in the scratch folder.
function launch(engine, scratch) {
  if (!ENGINES.includes(engine)) throw new Error(`no engine ${engine} (engines: ${ENGINES.join(', ')})`);
  return engine === 'webkit' ? launchWebKit(scratch) : launchPuppeteer(engine, scratch);
}

// Opens the page at the address in a new tab, in the nearest scale mode
// (each picture pixel read back exactly at the middle of its canvas pixels),
// and waits until the editor waits.
async function open(engine, address, { width = 1280, height = 800 } = {}) {
  const tab = await engine.newTab();
  await tab.resize(width, height);
  await tab.goto(address);
  await whenWaiting(tab);
  await tab.evaluate(() => {
    const select = document.getElementById('scale-mode');
    if (select.value === 'nearest') return;
    select.value = 'nearest';
    select.dispatchEvent(new Event('change'));
  });
  await whenWaiting(tab);
  return tab;
}

const whenWaiting = (tab) => tab.waitFor(() => Boolean(window.tarvik && tarvik.idle && tarvik.phase === 1));

// Where a picture point is on the page: the centre of its pixel.
async function pagePoint(tab, [x, y]) {
  const box = await tab.evaluate(() => tarvik.pictureBox());
  return [box.left + ((x + 0.5) * box.width) / 640, box.top + ((y + 0.5) * box.height) / 350];
}

async function click(tab, point) {
  await tab.click(await pagePoint(tab, point));
  await whenWaiting(tab);
}

// The editor's screen, 640 by 350 RGBA, read from the canvas at the middle
// of the canvas pixels that show each picture pixel.
async function screenPixels(tab) {
  const base64 = await tab.evaluate(() => {
    const canvas = document.getElementById('screen');
    const [left, top, width, height] = new Int32Array(tarvik.module.HEAPU8.buffer, tarvik.module._tarvik_picture_area(), 4);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const screen = new Uint8Array(640 * 350 * 4);
    for (let y = 0; y < 350; ++y) {
      const row = top + Math.floor(((2 * y + 1) * height) / 700);
      for (let x = 0; x < 640; ++x) {
        const at = (row * canvas.width + left + Math.floor(((2 * x + 1) * width) / 1280)) * 4;
        screen.set(data.subarray(at, at + 4), (y * 640 + x) * 4);
      }
    }
    let text = '';
    for (let i = 0; i < screen.length; i += 0x8000) text += String.fromCharCode(...screen.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return { width: 640, height: 350, data: Buffer.from(base64, 'base64') };
}

// The bytes of what the page hands the browser to download when the control
// is clicked, and the name it suggests: the link it makes is caught before
// the browser saves it, the same way in every engine.
async function downloadBy(tab, selector) {
  await tab.evaluate(() => {
    window.downloaded = null;
    const take = (link) => { window.downloaded = { name: link.download, href: link.href }; };
    HTMLAnchorElement.prototype.click = function click() { take(this); };
    document.addEventListener('click', (event) => {
      const link = event.target.closest && event.target.closest('a[download]');
      if (!link) return;
      event.preventDefault();
      take(link);
    }, { capture: true, once: true });
  });
  await tab.clickOn(selector);
  const { name, base64 } = await tab.waitFor(async () => {
    if (!window.downloaded) return null;
    const bytes = new Uint8Array(await (await fetch(window.downloaded.href)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { name: window.downloaded.name, base64: btoa(text) };
  });
  return { name, bytes: Buffer.from(base64, 'base64') };
}

const driveNames = (tab) => tab.evaluate(() => [...document.querySelectorAll('#files li')].map((item) => item.dataset.name));

module.exports = { ENGINES, launch, open, whenWaiting, pagePoint, click, screenPixels, downloadBy, driveNames };
