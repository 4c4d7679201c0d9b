#!/usr/bin/env node
// A browser case that fails on purpose, for the test of the cases' runner
// (runner_test.js). It opens the page, says the process ids of its browser
// and its server, leaves behind what a failing case may leave (a wait of
// the page and a timer, each a minute long) and fails:
//
//   node failing_case.js --site DIR --how thrown|stray
//
// "thrown": the case throws, as fail() does; "stray": a promise no one
// waits for is rejected, and the case itself never ends.
'use strict';

const {runCase, settled} = require('./browser.js');

const option = (name) => process.argv[process.argv.indexOf(name) + 1];
const how = option('--how');

runCase(option('--site'), 'failing', async ({browser, address, server}) => {
  const page = await browser.newPage();
  await page.goto(address + '?mode=ega');
  await settled(page);
  console.log(`pids: browser ${browser.process().pid} server ${server.child.pid}`);
  page.waitForFunction(() => false, {timeout: 60000, polling: 100}).catch(() => {});
  setTimeout(() => {}, 60000);
  if (how === 'stray') {
    Promise.reject(new Error('failing on purpose, unawaited'));
    await new Promise(() => {});
  }
  throw new Error('failing on purpose');
});
