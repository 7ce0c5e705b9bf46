// Starts the stand-in service for a benchmark and talks to it: SMS login with the code from its
// log, signed uploads, JSON calls. Only 127.0.0.1, on a free port.
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export async function startService(bin, extraArgs = [], cpus = null) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mivora-bench-'));
  fs.chmodSync(dir, 0o700);
  const args = ['--data', path.join(dir, 'data'), '--port', '0', '--host', '127.0.0.1', '--sms-interval', '0', ...extraArgs];
  const child = cpus ? spawn('taskset', ['-c', cpus, bin, ...args]) : spawn(bin, args);
  let log = '';
  child.stdout.on('data', (d) => (log += d));
  child.stderr.on('data', (d) => (log += d));
  const started = Date.now();
  let origin = '';
  while (!origin) {
    const m = log.match(/已启动: (http:\/\/127\.0\.0\.1:\d+)/);
    if (m) origin = m[1];
    else if (child.exitCode !== null || Date.now() - started > 120000) throw new Error('service did not start:\n' + log);
    else await new Promise((r) => setTimeout(r, 100));
  }
  const service = {
    origin,
    log: () => log,
    stop() {
      child.kill('SIGTERM');
      fs.rmSync(dir, { recursive: true, force: true });
    },
    async api(method, p, body, token, timeoutMs = 300000) {
      const headers = { 'Content-Type': 'application/json' };
      if (token) headers.Authorization = 'Bearer ' + token;
      const r = await fetch(origin + '/api' + p, {
        method,
        headers,
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(timeoutMs),
      });
      return r.json();
    },
    async login(phone) {
      await service.api('POST', '/v1/auth/phone/code', { phone, action: 'login_or_register' });
      const re = new RegExp(`发送至 ${phone} \\(login_or_register\\) 验证码: (\\d{4})`);
      let code = '';
      for (let i = 0; i < 50 && !code; ++i) {
        const m = log.match(re);
        if (m) code = m[1];
        else await new Promise((r) => setTimeout(r, 100));
      }
      const r = await service.api('POST', '/v1/auth/phone/login', { phone, code });
      const token = r.data.accessToken;
      const me = await service.api('GET', '/v1/users/me', undefined, token);
      return { token, uid: me.data.id };
    },
    // Uploads bytes under the caller's space area and gives the key.
    async upload(user, name, bytes) {
      const uid = String(user.uid);
      const md5 = (t) => crypto.createHash('md5').update(t).digest('hex');
      const key = `/space/${md5(uid)}/${uid}${md5(name)}.png`;
      const sign = await service.api('POST', '/v1/access/cos/direct_sign', { resourcePath: key }, user.token);
      const r = await fetch(origin + key, {
        method: 'PUT',
        headers: {
          Authorization: sign.data.authorization,
          'x-cos-security-token': sign.data.securityToken,
          'Content-Type': 'image/png',
        },
        body: bytes,
      });
      if (r.status !== 200) throw new Error('upload failed: ' + r.status);
      return key;
    },
  };
  return service;
}
