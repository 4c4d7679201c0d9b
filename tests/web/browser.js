// The browser cases' and the page benchmarks' shared part: a server for the
// site on a free 127.0.0.1 port, Debian's chromium through puppeteer-core,
// and the wait for the program to settle.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// How long a browser or a server is given to end before it is killed.
const kEndMs = 3000;

// Ends a child process: SIGTERM, then SIGKILL if it is still there after
// kEndMs; resolves once it has gone.
function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const killer = setTimeout(() => child.kill('SIGKILL'), kEndMs);
    child.once('exit', () => {
      clearTimeout(killer);
      resolve();
    });
    child.kill();
  });
}

// The browser closed, or killed when it does not close within kEndMs.
async function close(browser) {
  const child = browser.process();
  let timer = null;
  const late = new Promise((resolve) => { timer = setTimeout(resolve, kEndMs); });
  await Promise.race([browser.close().catch(() => {}), late]);
  clearTimeout(timer);
  if (child) await stop(child);
}

// The site as scripts/web serves it (scripts/web-serve: the compressed
// copies, the wasm type and the cache lifetimes), on a free port. The
// returned server's address() and close() are those of the child.
function serve(site) {
  const script = path.join(__dirname, '..', '..', 'scripts', 'web-serve');
  const child = childProcess.spawn('python3', [script, '--port', '0', '--directory', site],
                                   {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`scripts/web-serve ended with ${code}`)));
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const found = /serving http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (found) {
        const port = Number(found[1]);
        resolve({address: () => ({port}), close: () => stop(child), child});
      }
    });
  });
}

async function launch(profile) {
  const args = [
    '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--no-default-browser-check', `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.PIXED_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: {width: 1600, height: 1000},
  });
}

// Waits until the program waits for a key with none typed ahead, or ended.
async function settled(page) {
  try {
    await page.waitForFunction(
        () => typeof pixedPage !== 'undefined' && (pixedPage.state === 'waiting' || pixedPage.state === 'ended'),
        {timeout: 20000});
  } catch {
    const state = await page.evaluate(() => (typeof pixedPage === 'undefined' ? 'no page script' : pixedPage.state))
        .catch(() => 'unknown');
    throw new Error(`the program did not settle within 20 s (state: ${state})`);
  }
}

// One browser case: the site served, a browser with a profile of its own
// in a fresh work folder, work({browser, address, server, work}) run, and
// everything taken down after. Every failure ends the same way, whether it
// is thrown by the work, by setting up, or is a promise rejected that no
// one waited for: what failed on one line, the browser closed (killed
// after kEndMs), the server ended, the work folder removed, exit code 1.
// So a failing case ends within seconds, and leaves nothing behind.
async function runCase(site, name, work) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `pixed-web-${name}-`));
  let abort = null;
  const aborted = new Promise((resolve, reject) => { abort = reject; });
  const onStray = (error) => abort(error instanceof Error ? error : new Error(String(error)));
  const onSignal = (signal) => abort(new Error(`stopped by ${signal}`));
  process.on('unhandledRejection', onStray);
  process.on('uncaughtException', onStray);
  process.on('SIGTERM', onSignal);
  process.on('SIGINT', onSignal);
  let server = null;
  let browser = null;
  let failure = null;
  try {
    const setUp = async () => {
      server = await serve(site);
      browser = await launch(path.join(folder, 'profile'));
      await work({browser, address: `http://127.0.0.1:${server.address().port}/`, server, work: folder});
    };
    await Promise.race([setUp(), aborted]);
  } catch (error) {
    failure = error;
  }
  if (browser) await close(browser);
  if (server) await server.close();
  fs.rmSync(folder, {recursive: true, force: true});
  if (failure) {
    console.error(`web case: ${failure.message}`);
    // Whatever the work left waiting (a timer, a pending wait) ends here.
    process.exit(1);
  }
  for (const [event, handler] of [['unhandledRejection', onStray], ['uncaughtException', onStray],
    ['SIGTERM', onSignal], ['SIGINT', onSignal]]) {
    process.off(event, handler);
  }
}

module.exports = {serve, launch, settled, runCase};
