// The browser player in headless Chromium, served from a local server:
// the page loads the show and plays it with the music as its clock, from
// ?start, to the end of the music or around again with ?loop=1; its frames
// equal the desktop's gles2 capture of the same moments; and a missing or
// damaged data file or a bad page option gives a message.
//
// Set by scripts/test-web.sh:
//   VESK_WEB_DIR        the built web/ folder
//   VESK_REFERENCE_DIR  a desktop capture (vesk --renderer gles2 --capture) from the show's start
//   VESK_TEST_MODE      its frame size, WxH
//   VESK_TEST_FPS       its frame rate
//   VESK_TEST_FRAMES    the frames to compare, comma-separated, increasing
//   CHROMIUM            the browser (default /usr/bin/chromium)
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {PNG} from 'pngjs';
import puppeteer from 'puppeteer-core';

const webDir = process.env.VESK_WEB_DIR;
const referenceDir = process.env.VESK_REFERENCE_DIR;
const mode = process.env.VESK_TEST_MODE || '320x240';
const fps = Number(process.env.VESK_TEST_FPS || 10);
const frames = (process.env.VESK_TEST_FRAMES || '').split(',').filter(Boolean).map(Number);
// Mean absolute difference per colour channel, in 8-bit steps.
const kMaxMeanDifference = 2;
const kLoadTimeoutMs = 240000;

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

// Serves web/ under /ok/; under /missing/ without its data file, under
// /truncated/ with only half of it, under /corrupt/ with one byte changed.
function startServer() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const [, variant, ...rest] = url.pathname.split('/');
    const name = rest.join('/') || 'index.html';
    const file = path.join(webDir, path.normalize('/' + name));
    const isData = name === 'show.data';
    if (!['ok', 'missing', 'truncated', 'corrupt'].includes(variant) || (isData && variant === 'missing') ||
        !fs.existsSync(file)) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
      return;
    }
    let body = fs.readFileSync(file);
    if (isData && variant === 'truncated') body = body.subarray(0, body.length >> 1);
    if (isData && variant === 'corrupt') body[body.length >> 1] ^= 0x40;
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Content-Length': body.length});
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server;
let browser;
let base;
let profile;

before(async () => {
  server = await startServer();
  base = `http://127.0.0.1:${server.address().port}`;
  profile = fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), 'vesk-chromium-'));
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    protocolTimeout: 2 * kLoadTimeoutMs,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (profile) fs.rmSync(profile, {recursive: true, force: true});
});

async function openPage(address) {
  const page = await browser.newPage();
  const console = [];
  page.on('console', (message) => console.push(message.text()));
  page.on('pageerror', (error) => console.push(String(error)));
  await page.goto(base + address);
  return {page, console};
}

function waitForStage(page, stages) {
  return page.waitForFunction((wanted) => wanted.includes(window.veskPage.stage), {timeout: kLoadTimeoutMs, polling: 100},
                              stages);
}

// RGBA bytes of frame `k` from the page's test hook.
async function pageFrame(page, k) {
  const encoded = await page.evaluate((frame, rate) => {
    const pixels = window.Module.veskTestFrame(frame, rate);
    if (!pixels) return null;
    let text = '';
    for (let at = 0; at < pixels.length; at += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(at, at + 0x8000));
    return btoa(text);
  }, k, fps);
  assert.ok(encoded, `the page gave no frame ${k}`);
  return Buffer.from(encoded, 'base64');
}

function meanDifference(rgba, png) {
  let sum = 0;
  for (let p = 0; p < rgba.length; p += 4)
    for (let c = 0; c < 3; ++c) sum += Math.abs(rgba[p + c] - png.data[p + c]);
  return sum / (rgba.length / 4 * 3);
}

describe('the browser player', () => {
  test('loads the show, starts on the button at ?start and follows the music', async () => {
    const loadStart = Date.now();
    const {page, console} = await openPage(`/ok/?mode=${mode}&start=20`);
    await waitForStage(page, ['ready', 'error']);
    const ready = Date.now();
    assert.equal(await page.evaluate(() => window.veskPage.error), null, console.join('\n'));
    assert.ok(await page.$eval('#start', (button) => getComputedStyle(button).display !== 'none'));
    await page.click('#start');
    await waitForStage(page, ['playing', 'error']);
    const playing = Date.now();
    const [first, rate] = await page.evaluate(() => [window.Module.veskAudio.position(), window.Module.veskAudio.rate()]);
    assert.ok(first >= 20 * rate, `the show began at ${first / rate} s, not at 20 s`);
    await page.waitForFunction((from) => window.Module.veskAudio.position() > from, {timeout: 30000, polling: 50},
                               first);
    assert.equal(await page.evaluate(() => window.veskPage.error), null);
    const times = await page.evaluate(() => window.veskPage.times);
    process.stdout.write(`web: page load to the start button ${((ready - loadStart) / 1000).toFixed(1)} s ` +
                         `(in the page, ms: ${JSON.stringify(times)}), ` +
                         `the start to the first show frame ${((playing - ready) / 1000).toFixed(1)} s\n`);
    await page.close();
  });

  // The sample show's music lasts 180 s.
  const endings = [
    {name: 'ends the show at the end of the music', address: '?start=175', stage: 'ended'},
    {name: 'starts again at the end of the music with ?loop=1', address: '?start=175&loop=1', stage: 'playing'},
  ];
  for (const ending of endings) {
    test(ending.name, async () => {
      const {page, console} = await openPage(`/ok/${ending.address}&mode=${mode}`);
      await waitForStage(page, ['ready', 'error']);
      assert.equal(await page.evaluate(() => window.veskPage.error), null, console.join('\n'));
      await page.click('#start');
      await waitForStage(page, ['playing', 'ended', 'error']);
      // Past the end: the show has ended, or plays from the beginning again.
      await page.waitForFunction(() => window.veskPage.stage === 'ended' ||
                                       window.Module.veskAudio.position() < 5 * window.Module.veskAudio.rate(),
                                 {timeout: 60000, polling: 50});
      assert.equal(await page.evaluate(() => window.veskPage.stage), ending.stage);
      await page.close();
    });
  }

  test('draws the frames of the desktop capture', {skip: !referenceDir && 'no reference capture'}, async () => {
    const {page, console} = await openPage(`/ok/?mode=${mode}&test=1`);
    await waitForStage(page, ['test', 'error']);
    assert.equal(await page.evaluate(() => window.veskPage.error), null, console.join('\n'));
    const [width, height] = mode.split('x').map(Number);
    for (const k of frames) {
      const rgba = await pageFrame(page, k);
      const name = `frame${String(k).padStart(6, '0')}.png`;
      const png = PNG.sync.read(fs.readFileSync(path.join(referenceDir, name)));
      assert.equal(png.width, width);
      assert.equal(png.height, height);
      assert.equal(rgba.length, width * height * 4);
      const difference = meanDifference(rgba, png);
      process.stdout.write(`web: frame ${k} (${(k / fps).toFixed(2)} s): mean difference ${difference.toFixed(3)} / 255\n`);
      assert.ok(difference <= kMaxMeanDifference, `${name}: mean difference ${difference} > ${kMaxMeanDifference}`);
    }
    await page.close();
  });

  const failures = [
    {name: 'a missing data file', address: '/missing/', message: /show\.data cannot be downloaded \(HTTP 404/},
    {name: 'a cut data file', address: '/truncated/', message: /show\.data is damaged: \d+ of \d+ bytes/},
    {name: 'a changed data file', address: '/corrupt/', message: /show\.data is damaged: its contents differ/},
    {name: 'a bad frame size', address: '/ok/?mode=wide', message: /The player cannot start: .*--mode/},
  ];
  for (const failure of failures) {
    test(`${failure.name} shows its message on the page`, async () => {
      const {page} = await openPage(failure.address);
      await waitForStage(page, ['error']);
      const text = await page.$eval('#message', (box) => getComputedStyle(box).display !== 'none' && box.textContent);
      assert.match(text, failure.message);
      await page.close();
    });
  }
});
