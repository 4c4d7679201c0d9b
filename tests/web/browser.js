// The browser cases' and the page benchmarks' shared part: a server for the
// site on a free 127.0.0.1 port, Debian's chromium through puppeteer-core,
// and the wait for the program to settle.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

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
        resolve({address: () => ({port}), close: () => child.kill(), child});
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
  } catch (error) {
    const state = await page.evaluate(() => (typeof pixedPage === 'undefined' ? 'no page script' : pixedPage.state))
        .catch(() => 'unknown');
    throw new Error(`the program did not settle within 20 s (state: ${state})`);
  }
}

// One browser case: the site served, a browser with a profile of its own
// in a fresh work folder, work({browser, address, server, work}) run, and
// everything taken down after; a failure is one line, exit code 1.
function runCase(site, name, work) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `pixed-web-${name}-`));
  const run = async () => {
    const server = await serve(site);
    const browser = await launch(path.join(folder, 'profile'));
    try {
      await work({browser, address: `http://127.0.0.1:${server.address().port}/`, server, work: folder});
    } finally {
      await browser.close();
      server.close();
      fs.rmSync(folder, {recursive: true, force: true});
    }
  };
  run().catch((error) => {
    console.error(`web case: ${error.message}`);
    process.exit(1);
  });
}

module.exports = {serve, launch, settled, runCase};
