#!/usr/bin/env node
// The browser cases' runner (browser.js's runCase), tried on a case that
// fails on purpose (failing_case.js), each way a case fails: the case must
// end, its output closed, within 10 s with exit code 1 and its message on
// one line; its browser (every process of its profile) and its server must
// be gone; and it must leave nothing in its temporary folder.
//
//   node runner_test.js --site DIR
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const kLimitMs = 10000;
const site = process.argv[process.argv.indexOf('--site') + 1];

// Whether process pid is there (a zombie is not).
function alive(pid) {
  try {
    return !/^\d+ \(.*\) Z /.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

// The processes whose command line names folder (the browser's profile
// is in it).
function using(folder) {
  const found = [];
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      if (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(folder) && alive(pid)) found.push(Number(pid));
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

// Runs the failing case until its output closes, as ctest waits for it;
// after 30 s it is taken down from here and counted as hung.
function runFailing(how, tmp) {
  return new Promise((resolve) => {
    const started = Date.now();
    const child = childProcess.spawn(process.execPath,
                                     [path.join(__dirname, 'failing_case.js'), '--site', site, '--how', how],
                                     {env: {...process.env, TMPDIR: tmp}, stdio: ['ignore', 'pipe', 'pipe']});
    let out = '';
    let err = '';
    child.stdout.on('data', (chunk) => { out += chunk; });
    child.stderr.on('data', (chunk) => { err += chunk; });
    let code = null;
    child.on('exit', (c) => { code = c; });
    const guard = setTimeout(() => {
      for (const pid of [child.pid, ...using(tmp)]) try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ }
      resolve({code: 'hung', ms: Date.now() - started, out, err});
    }, 30000);
    child.on('close', () => {
      clearTimeout(guard);
      resolve({code: code === null ? child.exitCode : code, ms: Date.now() - started, out, err});
    });
  });
}

async function main() {
  const problems = [];
  for (const [how, message] of [['thrown', 'web case: failing on purpose\n'],
    ['stray', 'web case: failing on purpose, unawaited\n']]) {
    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pixed-runner-'));
    try {
      const run = await runFailing(how, tmp);
      const pids = /pids: browser (\d+) server (\d+)/.exec(run.out);
      const said = `${how}: exit code ${run.code} after ${run.ms} ms`;
      console.log(said + (pids ? `, browser ${pids[1]}, server ${pids[2]}` : ''));
      if (!pids) problems.push(`${how}: the case did not get as far as failing: ${run.err.trim()}`);
      if (run.code !== 1) problems.push(`${said}, not 1`);
      if (run.ms >= kLimitMs) problems.push(`${said}: not within ${kLimitMs} ms`);
      if (!run.err.endsWith(message)) problems.push(`${how}: it said ${JSON.stringify(run.err)}`);
      if (pids && alive(Number(pids[1]))) problems.push(`${how}: the browser ${pids[1]} is still there`);
      if (pids && alive(Number(pids[2]))) problems.push(`${how}: the server ${pids[2]} is still there`);
      const left = using(tmp);
      if (left.length > 0) problems.push(`${how}: processes of its profile are left: ${left.join(' ')}`);
      const files = fs.readdirSync(tmp);
      if (files.length > 0) problems.push(`${how}: left in its temporary folder: ${files.join(', ')}`);
    } finally {
      fs.rmSync(tmp, {recursive: true, force: true});
    }
  }
  if (problems.length > 0) {
    console.error(`FAIL: ${problems.join('; ')}`);
    process.exit(1);
  }
  console.log('each failing case ended at once, with its browser and its server, and left nothing behind');
}

main();
