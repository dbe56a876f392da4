// The web build played in headless Chromium with touch events on a 390 x 844 phone (device
// scale 3): the whole grid and board are on the screen, the tutorial's first buy and drop
// paint the wanted region and pay coins, a two-finger pinch zooms the board and a double tap
// fits it again, the page follows the phone turned sideways, the coins survive a reload, and
// the settings' mode button switches to the block stacks, whose stacks take taps. A finished
// picture (a stored gallery record) is kept from the gallery as a downloaded PNG, and as a
// PNG or GIF through the share sheet where the page offers one (a stand-in for the system's, which
// desktop Linux lacks); the settings download the session's recording, which replays in the
// native headless build to the page's preferences.
//   node browser_test.js URL ARTIFACT_DIR
// URL serves build/web; the screenshots go to ARTIFACT_DIR. Exits 0 when every check
// passed; prints one "check:" line per check and a closing "N passed, N failed" line.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {chromium} = require('playwright-core');

const url = process.argv[2];
const artifacts = process.argv[3];
if (!url || !artifacts) {
  console.error('usage: node browser_test.js URL ARTIFACT_DIR');
  process.exit(2);
}

const kStartTimeoutMs = 60000;  // download, compile and the first frame in SwiftShader
const kPaintTimeoutMs = 45000;  // the paint balls land over a few seconds of game time
const kPrefsKey = 'mergepaint.prefs';
// A finished Cherries with its leaves painted red: three paintings, so a 4-frame time-lapse.
const kGalleryRecord = {'gallery/Cherries': '87 c62a3f:c62a3f 6b4a2b:6b4a2b 4f9d3a:c62a3f',
                        'galleryDate/Cherries': '2026-12-24'};
// The native build the recording is replayed with (scripts/test builds it first).
const kNativeGame = process.env.MP_NATIVE_GAME || path.resolve('build/debug/mergepaint');

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) ++passed; else ++failed;
  console.log(`check: ${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  return '';
}

// ---- The page's state hooks ---------------------------------------------------------
async function dump(page, objectPath) {
  const text = await page.evaluate(
      (p) => Module.ccall('mp_dump', 'string', ['string'], [p]), objectPath);
  return JSON.parse(text);
}
async function prefs(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('mp_prefs', 'string', [], [])));
}
async function storedPrefs(page) {
  const text = await page.evaluate((k) => window.localStorage.getItem(k), kPrefsKey);
  return text === null ? null : JSON.parse(text);
}
function field(object, type, name) {
  const c = (object.components || []).find((x) => x.type === type);
  return c ? c[name] : undefined;
}
async function waitFor(what, fn, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await fn();
    if (last) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
}
async function frames(page, n) {
  await page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

// The object's screen point (framebuffer pixels, origin bottom-left) as a page point.
async function pagePoint(page, objectPath) {
  const text = await page.evaluate(
      (p) => Module.ccall('mp_screen_point', 'string', ['string'], [p]), objectPath);
  const point = JSON.parse(text);
  if (!Array.isArray(point)) throw new Error(`${objectPath}: ${point.error}`);
  return page.evaluate(([x, y]) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return {x: r.left + x * r.width / c.width, y: r.top + (c.height - y) * r.height / c.height};
  }, point);
}

// The driver's layout line: the screen, the board's and the drawn UI's rectangles.
async function layout(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('mp_layout', 'string', [], [])));
}
// The grid's cells, buy buttons and target number, and the board, lie whole on the screen.
function gridAndBoardOnScreen(l) {
  const [w, h] = l.screen;
  const inside = (r) => r && r[0] >= 0 && r[1] >= 0 && r[2] <= w && r[3] <= h;
  const grid = Object.keys(l.ui).filter((k) =>
    /^Canvas\/MergeGrid\/(Cells\/[^/]+|BuyButtons\/[^/]+|TargetNumber)$/.test(k));
  const outside = grid.filter((k) => !inside(l.ui[k]));
  if (!inside(l.board)) outside.push('board');
  return {ok: grid.length >= 13 && outside.length === 0,
          detail: `${grid.length} grid elements, outside: ${outside.join(', ') || 'none'}`};
}

// ---- Touch through the DevTools protocol ------------------------------------------
async function touch(cdp, type, point) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4}],
  });
}
// A tap on a button: the press and the release a frame each (the click comes with the
// release's frame; callers wait for what it does).
async function press(page, cdp, point) {
  await touch(cdp, 'touchStart', point);
  await frames(page, 1);
  await touch(cdp, 'touchEnd', point);
  await frames(page, 1);
}
async function tap(page, cdp, point) {
  await touch(cdp, 'touchStart', point);
  await frames(page, 2);
  await touch(cdp, 'touchEnd', point);
  await frames(page, 2);
}
// Two quick taps, each touch on a frame of its own: dispatched from the page's own frame
// callbacks, so a slow software-rendered frame cannot stretch them beyond the double tap's
// 0.35 s of game time.
async function doubleTap(page, point) {
  await page.evaluate((p) => new Promise((resolve) => {
    const c = document.getElementById('canvas');
    const t = new Touch({identifier: 5, target: c, clientX: p.x, clientY: p.y});
    const send = (type) => c.dispatchEvent(new TouchEvent(type, {
      touches: type === 'touchend' ? [] : [t], targetTouches: type === 'touchend' ? [] : [t],
      changedTouches: [t], bubbles: true, cancelable: true}));
    const steps = ['touchstart', 'touchend', 'touchstart', 'touchend', null, null];
    const next = () => {
      const type = steps.shift();
      if (type === undefined) return resolve();
      if (type) send(type);
      requestAnimationFrame(next);
    };
    requestAnimationFrame(next);
  }), point);
}
async function drag(page, cdp, from, to, steps) {
  await touch(cdp, 'touchStart', from);
  await frames(page, 2);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await touch(cdp, 'touchMove', {x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t});
    await frames(page, 1);
  }
  await touch(cdp, 'touchEnd', to);
  await frames(page, 2);
}

// Two fingers centred on `centre`, `from` CSS pixels apart, spread to `to` in `steps` moves.
async function pinch(page, cdp, centre, from, to, steps) {
  const fingers = (d) => [{x: centre.x - d / 2, y: centre.y, id: 1, radiusX: 4, radiusY: 4},
                          {x: centre.x + d / 2, y: centre.y, id: 2, radiusX: 4, radiusY: 4}];
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: fingers(from)});
  await frames(page, 2);
  for (let i = 1; i <= steps; ++i) {
    await cdp.send('Input.dispatchTouchEvent',
                   {type: 'touchMove', touchPoints: fingers(from + (to - from) * i / steps)});
    await frames(page, 1);
  }
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await frames(page, 2);
}
async function boardZoom(page) {
  return field(await dump(page, 'Main Camera'), 'BoardCamera', 'zoom');
}

// ---- Files the page hands over ------------------------------------------------------
// Runs `action` (a tap) and returns the download it starts: {name, bytes}, or null.
async function downloadOf(page, action, timeoutMs = 10000) {
  const [download] = await Promise.all([
    page.waitForEvent('download', {timeout: timeoutMs}).catch(() => null), action()]);
  if (!download) return null;
  const file = await download.path();
  return {name: download.suggestedFilename(), bytes: file ? fs.readFileSync(file) : Buffer.alloc(0)};
}
function isPng(bytes) {
  return bytes.length > 24 && bytes.subarray(0, 8).equals(
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) &&
      bytes.subarray(12, 16).toString('latin1') === 'IHDR';
}
// The number of images in a GIF, walking its blocks; -1 when it is not a whole GIF.
function gifFrames(bytes) {
  if (bytes.length < 13 || bytes.subarray(0, 6).toString('latin1') !== 'GIF89a') return -1;
  let at = 13;
  if (bytes[10] & 0x80) at += 3 << ((bytes[10] & 7) + 1);
  const skipSubBlocks = () => {
    while (at < bytes.length && bytes[at] !== 0) at += bytes[at] + 1;
    ++at;
  };
  let frames = 0;
  while (at < bytes.length) {
    const kind = bytes[at++];
    if (kind === 0x3b) return frames;  // the trailer
    if (kind === 0x21) {
      ++at;  // the extension's label
      skipSubBlocks();
    } else if (kind === 0x2c) {
      const flags = bytes[at + 8];
      at += 9;
      if (flags & 0x80) at += 3 << ((flags & 7) + 1);
      ++at;  // the LZW code size
      skipSubBlocks();
      ++frames;
    } else {
      return -1;
    }
  }
  return -1;  // no trailer: cut off
}
// A recording's closing line: FNV-1a (64 bits) over everything before it.
function recordingCheckOk(text) {
  const at = text.lastIndexOf('check ');
  if (at < 0) return false;
  let h = 0xcbf29ce484222325n;
  for (const b of Buffer.from(text.slice(0, at), 'utf8')) {
    h = ((h ^ BigInt(b)) * 0x100000001b3n) & 0xffffffffffffffffn;
  }
  return text.slice(at + 6).trim() === h.toString(16).padStart(16, '0');
}
// A stand-in for the system share sheet: records each call (the file, and whether the
// tap's user activation still held) and answers `window.shareAnswer` ('ok': it keeps the
// file's bytes, or the name of the error to reject with); like the browsers, it refuses a
// share without activation.
async function offerShareSheet(page) {
  await page.evaluate(() => {
    window.shareCalls = [];
    window.sharedBytes = [];  // base64 of each file shared
    window.shareAnswer = 'ok';
    Object.defineProperty(navigator, 'canShare', {configurable: true,
      value: (data) => !!(data && data.files && data.files.length === 1)});
    Object.defineProperty(navigator, 'share', {configurable: true, value: (data) => {
      const file = data.files[0];
      const active = navigator.userActivation.isActive;
      window.shareCalls.push({name: file.name, type: file.type, size: file.size, active});
      if (!active) return Promise.reject(new DOMException('no user activation', 'NotAllowedError'));
      if (window.shareAnswer === 'ok') {
        return file.arrayBuffer().then((b) => {
          const bytes = new Uint8Array(b);
          let text = '';
          for (let i = 0; i < bytes.length; i += 8192) {
            text += String.fromCharCode(...bytes.subarray(i, i + 8192));
          }
          window.sharedBytes.push(btoa(text));
        });
      }
      return Promise.reject(new DOMException('refused', window.shareAnswer));
    }});
  });
}
async function withdrawShareSheet(page) {
  await page.evaluate(() => { delete navigator.canShare; delete navigator.share; });
}
async function textOf(page, objectPath) {
  return field(await dump(page, objectPath), 'Text', 'text');
}
function sameJson(a, b) {
  const sorted = (o) => JSON.stringify(Object.keys(o).sort().reduce((x, k) => (x[k] = o[k], x), {}));
  return sorted(a) === sorted(b);
}

async function waitForGame(page) {
  await page.waitForFunction(() => window.Module && Module.firstFrameMs, null,
                             {timeout: kStartTimeoutMs});
  return page.evaluate(() => Module.firstFrameMs);
}

async function main() {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('no chromium on PATH');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'mp-web-test-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // The most common phone held upright: 390 x 844 CSS pixels at 3 device pixels each
  // (1170 x 2532, about 9 : 19.5).
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath, args, headless: true,
    viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    acceptDownloads: true,
  });
  const logs = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('console', (m) => logs.push(`[${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => logs.push(`[pageerror] ${e.message}`));
    const cdp = await context.newCDPSession(page);

    // The first visit starts with a finished picture in the gallery (later loads keep what
    // the game stored).
    await page.addInitScript(([key, record]) => {
      if (window.localStorage.getItem(key) === null) {
        window.localStorage.setItem(key, JSON.stringify(record));
      }
    }, [kPrefsKey, kGalleryRecord]);
    await page.goto(url);
    const firstFrameMs = await waitForGame(page);
    console.log(`figure: first frame ${firstFrameMs.toFixed(0)} ms after navigation`);
    const size = await page.evaluate(() => [canvas.width, canvas.height]);
    check('the canvas fills the portrait screen at the device pixel ratio',
          size[0] === 1170 && size[1] === 2532, `${size[0]}x${size[1]}`);
    const scrolls = await page.evaluate(() =>
      document.documentElement.scrollHeight > window.innerHeight ||
      document.documentElement.scrollWidth > window.innerWidth);
    check('the page does not scroll', !scrolls);
    check('a fresh visit has no stored coins', (await prefs(page)).coinCount === 0,
          JSON.stringify(await prefs(page)));

    // The board on fresh preferences is the tutorial level; step 0 opens its first buy
    // button a second after start.
    await waitFor('the first buy button to open', async () =>
      field(await dump(page, 'Canvas/MergeGrid/BuyButtons/Button0'), 'Button', 'interactable'),
    kStartTimeoutMs);
    const upright = gridAndBoardOnScreen(await layout(page));
    check('the whole grid and board are on the phone screen', upright.ok, upright.detail);
    fs.mkdirSync(artifacts, {recursive: true});
    await page.screenshot({path: path.join(artifacts, 'phone.png')});
    const board = await dump(page, 'Board');
    const wanted = field(board, 'TileMaker', 'colorOrderCounter');
    const tiles = await dump(page, 'Board/Tiles');
    const region = [];
    for (const name of tiles.children || []) {
      const tile = await dump(page, `Board/Tiles/${name}`);
      if (field(tile, 'TileData', 'colorNumber') === 1) region.push(name);
    }
    check('the tutorial level asks for colour 1 first', wanted === 0 && region.length > 0,
          `colorOrderCounter ${wanted}, ${region.length} tiles of colour 1`);

    await tap(page, cdp, await pagePoint(page, 'Canvas/MergeGrid/BuyButtons/Button0'));
    const bought = await waitFor('the bought 1 in the first cell', async () =>
      field(await dump(page, 'Canvas/MergeGrid/Cells/Cell0'), 'UICellData', 'colorNumber') === 1,
    5000).catch(() => false);
    check('a tap on the open buy button puts a 1 in the first cell', bought);

    await drag(page, cdp, await pagePoint(page, 'Canvas/MergeGrid/Cells/Cell0'),
               await pagePoint(page, 'Canvas/MergeGrid/Cells/Equip'), 8);
    const equip = field(await dump(page, 'Canvas/MergeGrid/Cells/Equip'), 'UICellData',
                        'colorNumber');
    const cell0 = field(await dump(page, 'Canvas/MergeGrid/Cells/Cell0'), 'UICellData',
                        'colorNumber');
    check('a touch drag takes the 1 from the first cell onto the equip cell',
          equip === 1 && cell0 === 0, `equip ${equip}, first cell ${cell0}`);

    let painted = 0;
    await waitFor('the region of colour 1 to be painted', async () => {
      painted = 0;
      for (const name of region) {
        if (field(await dump(page, `Board/Tiles/${name}`), 'TileData', 'isPainted')) ++painted;
      }
      return painted === region.length;
    }, kPaintTimeoutMs).catch(() => false);
    check('every tile of colour 1 is painted', painted === region.length && region.length > 0,
          `${painted} of ${region.length}`);
    // Each right tile pays one coin once its coin has flown (1 s pause, 0.5 s flight): wait
    // for all of them, so the stored count no longer moves while it is compared.
    let coins = 0;
    await waitFor('a coin for every painted tile', async () => {
      coins = (await prefs(page)).coinCount;
      return coins === region.length;
    }, kPaintTimeoutMs).catch(() => false);
    check('painting the right number pays coins', coins > 0 && coins === region.length,
          `coinCount ${coins} for ${region.length} tiles`);
    // The coins reach localStorage within the second the game gathers changes for.
    let stored = null;
    await waitFor('the coins in localStorage', async () => {
      stored = await storedPrefs(page);
      return stored !== null && stored.coinCount === coins;
    }, 3000).catch(() => false);
    check('the coins are in localStorage as one JSON item',
          stored !== null && stored.coinCount === coins, JSON.stringify(stored));

    // Sound: the first touch started the page's audio context through OpenAL, and the
    // painting's clips (paint, coins) were played on OpenAL sources.
    const audio = JSON.parse(await page.evaluate(() => Module.ccall('mp_audio', 'string', [], [])));
    const webAudio = await page.evaluate(() => Module.webAudio());
    check('the audio context runs after the first touch', webAudio.state === 'running',
          `state ${webAudio.state}`);
    check('the painting played its clips on OpenAL sources',
          audio.open && audio.started > 0 && webAudio.sources > 0,
          `${audio.started} sources started, ${webAudio.sources} sources in the page`);

    await page.screenshot({path: path.join(artifacts, 'painted.png')});

    // Keeping the finished picture from the gallery's large view. Headless Chromium on
    // Linux shares no files, so it comes as a download.
    const large = 'Canvas/Gallery/Panel/Large';
    await press(page, cdp, await pagePoint(page, 'Canvas/HUD/GalleryButton'));
    await press(page, cdp, await pagePoint(page, 'Canvas/Gallery/Panel/Grid/Thumb1'));
    check('a tap on the finished thumbnail opens it large',
          (await dump(page, large)).activeSelf === true);
    const savePng = await pagePoint(page, `${large}/SavePng`);
    const saveGif = await pagePoint(page, `${large}/SaveGif`);
    const png = await downloadOf(page, () => press(page, cdp, savePng));
    check('"Save picture" downloads the finished picture as a PNG',
          png && png.name === 'Cherries.png' && isPng(png.bytes),
          png ? `${png.name}, ${png.bytes.length} bytes` : 'no download');
    const pngLine = await textOf(page, `${large}/Saved`);
    check('the large view says where the picture went',
          pngLine === 'Saved to Downloads as Cherries.png', pngLine);
    await page.screenshot({path: path.join(artifacts, 'gallery-saved.png')});

    // Where the page can share files, the picture goes to the share sheet, opened from the
    // game's frame after the tap (the tap's activation still holds); the line follows how it
    // ended: shared, closed by the player (nothing else happens), or refused by the browser
    // (downloaded instead).
    await offerShareSheet(page);
    const shareCases = [
      {answer: 'ok', button: 'SaveGif', line: 'Shared Cherries-timelapse.gif', download: false},
      {answer: 'AbortError', button: 'SavePng', line: 'Not shared: the share sheet was closed',
       download: false},
      {answer: 'NotAllowedError', button: 'SavePng',
       line: 'Saved to Downloads as Cherries.png', download: true},
    ];
    let downloadsSeen = 0;
    page.on('download', () => ++downloadsSeen);
    for (const c of shareCases) {
      await page.evaluate((answer) => { window.shareAnswer = answer; }, c.answer);
      const calls = await page.evaluate(() => window.shareCalls.length);
      const before = downloadsSeen;
      const point = c.button === 'SavePng' ? savePng : saveGif;
      const got = c.download ? await downloadOf(page, () => press(page, cdp, point))
                             : (await press(page, cdp, point), null);
      const line = await waitFor('the share to end', async () => {
        const t = await textOf(page, `${large}/Saved`);
        return t !== 'Sharing...' && t;
      }, 5000).catch(() => 'still sharing');
      const downloaded = downloadsSeen - before;
      const call = await page.evaluate((n) => window.shareCalls[n], calls);
      const type = c.button === 'SavePng' ? 'image/png' : 'image/gif';
      check(`a share answered ${c.answer} ends as "${c.line}"`,
            call && call.active && call.type === type && call.size > 0 && line === c.line &&
            downloaded === (c.download ? 1 : 0) && (!c.download || (got && isPng(got.bytes))),
            `${JSON.stringify(call)}, "${line}", ${downloaded} downloads`);
    }
    const shared = Buffer.from(await page.evaluate(() => window.sharedBytes[0] || ''), 'base64');
    const sharedFrames = gifFrames(shared);
    check('the shared time-lapse is a GIF with a frame per painting and a closing one',
          sharedFrames === 3 + 1, `${shared.length} bytes, ${sharedFrames} frames`);
    await withdrawShareSheet(page);
    await press(page, cdp, await pagePoint(page, 'Canvas/Gallery/Panel/Close'));  // large view too

    // The settings hand over the session's recording; the native headless build replays it
    // to the preferences the page has now.
    const recording = await downloadOf(page, async () =>
      press(page, cdp, await pagePoint(page, 'Canvas/HUD/Settings/Recording')));
    const pagePrefs = await prefs(page);
    const recText = recording ? recording.bytes.toString('utf8') : '';
    check('the settings download the session\'s recording',
          recording && /^mergepaint-\d{8}-\d{6}\.txt$/.test(recording.name) &&
          recText.startsWith('mergepaint recording 1\n') && /\ncontent [0-9a-f]{16}\n/.test(recText) &&
          recordingCheckOk(recText),
          recording ? `${recording.name}, ${recText.length} bytes` : 'no download');
    const recLine = await textOf(page, 'Canvas/HUD/Settings/RecordingNote');
    check('the settings say where the recording went',
          recording && recLine === `Saved to Downloads as ${recording.name}`, recLine);
    await page.screenshot({path: path.join(artifacts, 'settings-recording.png')});
    if (fs.existsSync(kNativeGame)) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mp-web-replay-'));
      const recFile = path.join(dir, 'session.txt');
      fs.writeFileSync(recFile, recording ? recording.bytes : '');
      let replay = {status: -1, out: ''};
      try {
        const out = execFileSync(kNativeGame, ['--headless', '--content', 'content', '--prefs',
                                               path.join(dir, 'prefs.json'), '--replay', recFile],
                                 {env: {...process.env, XDG_PICTURES_DIR: dir}, timeout: 120000});
        replay = {status: 0, out: out.toString()};
      } catch (e) {
        replay = {status: e.status, out: `${e.stdout || ''}${e.stderr || ''}`};
      }
      const replayed = fs.existsSync(path.join(dir, 'prefs.json')) ?
        JSON.parse(fs.readFileSync(path.join(dir, 'prefs.json'), 'utf8')) : {};
      check('the native build replays the page\'s recording to the page\'s preferences',
            replay.status === 0 && sameJson(replayed, pagePrefs),
            `exit ${replay.status}, page ${JSON.stringify(pagePrefs)}, replay ${
              JSON.stringify(replayed)}${replay.status === 0 ? '' : `: ${replay.out.slice(-400)}`}`);
      fs.rmSync(dir, {recursive: true, force: true});
    } else {
      console.log(`note: no native build at ${kNativeGame}: the recording's replay is not checked`);
    }

    // Two fingers on the board spread to twice their distance: the board zooms in; a double
    // tap on it returns to the fit.
    const l = await layout(page);
    const c = await page.evaluate(([x, y]) => {
      const cv = document.getElementById('canvas');
      const r = cv.getBoundingClientRect();
      return {x: r.left + x * r.width / cv.width, y: r.top + (cv.height - y) * r.height / cv.height};
    }, [(l.board[0] + l.board[2]) / 2, (l.board[1] + l.board[3]) / 2]);
    await pinch(page, cdp, c, 60, 120, 8);
    const zoomed = await boardZoom(page);
    check('a two-finger pinch on the board zooms it in', zoomed > 1.5, `zoom ${zoomed}`);
    await page.screenshot({path: path.join(artifacts, 'pinched.png')});
    await doubleTap(page, c);
    const fitted = await boardZoom(page);
    check('a double tap on the board fits it again', fitted === 1, `zoom ${fitted}`);

    // Turned sideways: the canvas follows and the grid moves beside the board.
    await page.setViewportSize({width: 844, height: 390});
    await frames(page, 4);
    const sideways = await page.evaluate(() => [canvas.width, canvas.height]);
    const turned = gridAndBoardOnScreen(await layout(page));
    check('the page follows the phone turned sideways',
          sideways[0] === 2532 && sideways[1] === 1170 && turned.ok,
          `${sideways[0]}x${sideways[1]}, ${turned.detail}`);
    await page.screenshot({path: path.join(artifacts, 'sideways.png')});
    await page.setViewportSize({width: 390, height: 844});
    await frames(page, 2);

    await page.reload();
    await waitForGame(page);
    const after = await prefs(page);
    const storedAfter = await storedPrefs(page);
    check('the coins survive a reload', after.coinCount === coins &&
          storedAfter && storedAfter.coinCount === coins,
          `game ${after.coinCount}, stored ${storedAfter && storedAfter.coinCount}, before ${coins}`);
    await frames(page, 10);
    await page.screenshot({path: path.join(artifacts, 'reloaded.png')});

    // The settings' mode button: nothing is painted on this level yet, so it is laid out
    // again in the block stacks at once, and the choice is kept in localStorage. A tap on
    // the stack of fives lands a 5 on the merged block.
    await tap(page, cdp, await pagePoint(page, 'Canvas/HUD/Settings/ModeGrid'));
    const stacksShown = await waitFor('the block stacks', async () =>
      field(await dump(page, 'Stacks'), 'AllStackHandler', 'stackHandlers') !== undefined,
    10000).catch(() => false);
    const storedMode = await storedPrefs(page);
    check('the mode button switches to the block stacks and stores the choice',
          stacksShown && storedMode && storedMode.blockStacks === 1,
          `stored ${storedMode && storedMode.blockStacks}`);
    const fives = await waitFor('the stacks to take taps', async () => {
      await tap(page, cdp, await pagePoint(page, 'Stacks/Stack2'));
      await frames(page, 40);
      return field(await dump(page, 'MergedBlock'), 'BlockMergeHandler', 'blockNumber') > 0;
    }, 15000).catch(() => false);
    const total = field(await dump(page, 'MergedBlock'), 'BlockMergeHandler', 'blockNumber');
    check('a tap on a stack sends its block onto the merged block', fives && total % 5 === 0,
          `total ${total}`);
    await page.screenshot({path: path.join(artifacts, 'stacks.png')});
    check('the first touch started Web Audio',
          logs.some((line) => line.includes('audio: Web Audio started')));

    // Installable: the manifest names the game, a standalone portrait app and its icons.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      if (!link) return null;
      const m = await (await fetch(link.href)).json();
      const sizes = [];
      for (const icon of m.icons || []) {
        const img = new Image();
        img.src = new URL(icon.src, link.href).href;
        await img.decode().catch(() => {});
        sizes.push(`${icon.sizes}=${img.naturalWidth}x${img.naturalHeight}`);
      }
      return {name: m.name, display: m.display, orientation: m.orientation,
              theme: m.theme_color, sizes};
    });
    check('the web app manifest makes a standalone portrait app with 192 and 512 px icons',
          manifest && manifest.name === 'Merge Paint' && manifest.display === 'standalone' &&
          manifest.orientation === 'portrait' && !!manifest.theme &&
          manifest.sizes.includes('192x192=192x192') && manifest.sizes.includes('512x512=512x512'),
          JSON.stringify(manifest));
    const notices = await page.evaluate(async () => {
      const r = await fetch('NOTICES.txt');
      return r.ok ? await r.text() : '';
    });
    check('the notices travel with the bundle and name the font',
          notices.includes('DejaVu') && notices.includes('Emscripten'), `${notices.length} bytes`);

    // Offline: once the service worker holds the files, the game starts with no network.
    const cached = await waitFor('the offline cache', () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const keys = await caches.keys();
      for (const key of keys) {
        const cache = await caches.open(key);
        const names = (await cache.keys()).map((r) => new URL(r.url).pathname);
        if (['/mergepaint_web.wasm', '/mergepaint_web.data', '/mergepaint_web.js',
             '/manifest.webmanifest', '/icon-192.png']
                .every((n) => names.includes(n))) return true;
      }
      return false;
    }), 20000).catch(() => false);
    check('the service worker caches the game files', cached);
    await context.setOffline(true);
    await page.reload();
    const offlineStart = await waitForGame(page).then(() => true, () => false);
    const offlinePrefs = offlineStart ? await prefs(page) : {};
    check('the game starts offline with its coins', offlineStart &&
          offlinePrefs.coinCount === coins, `coinCount ${offlinePrefs.coinCount}`);
    await context.setOffline(false);
  } finally {
    fs.mkdirSync(artifacts, {recursive: true});
    fs.writeFileSync(path.join(artifacts, 'console.log'), logs.join('\n') + '\n');
    await context.close();
    fs.rmSync(userDataDir, {recursive: true, force: true});
  }
}

main().then(() => {
  console.log(`web: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}, (e) => {
  console.log(`check: FAIL ${e.message}`);
  console.log(`web: ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
