// The web page of a simulated device: what Log In opens. Serves a small
// administration page at "/" and the UPnP description the SSDP devices
// point to at "/description.xml", on port 80 of the device's namespace.
//
//   node device-page.js --address A --host H --vendor V --product P
//        [--firmware F] [--share TEXT] [--port N]
//
// Prints "ready" once it listens; ends on SIGTERM or SIGINT.
'use strict'

const http = require('http')

const args = {}
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1]

const escape = (s) =>
  String(s ?? '').replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c])

const host = escape(args.host || 'device')
const product = escape(args.product || '')
const vendor = escape(args.vendor || '')
const address = escape(args.address || '')
const firmware = escape(args.firmware || '')
const share = args.share
  ? `<tr><th>Storage</th><td><code>smb://${address}/public/</code> (guest, read only)</td></tr>`
  : '<tr><th>Storage</th><td>no share</td></tr>'

const page = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>${host} - ${product}</title>
<style>
body { font-family: sans-serif; margin: 0; background: #eef2f6; color: #1d2833; }
header { background: #24476b; color: #fff; padding: 18px 28px; }
header h1 { margin: 0; font-size: 22px; } header p { margin: 4px 0 0; opacity: .8; }
main { padding: 24px 28px; } table { border-collapse: collapse; background: #fff; }
th, td { text-align: left; padding: 8px 16px; border-bottom: 1px solid #d8e0e8; }
th { color: #5a6b7c; font-weight: normal; }
</style></head>
<body><header><h1>${host}</h1><p>${vendor} ${product}</p></header>
<main><table>
<tr><th>Address</th><td>${address}</td></tr>
<tr><th>Firmware</th><td>${firmware || 'unknown'}</td></tr>
${share}
</table><p>A simulated device of the Lanscout demo.</p></main></body></html>
`

const description = `<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0"><specVersion><major>1</major><minor>0</minor></specVersion>
<device><deviceType>urn:schemas-upnp-org:device:HomeNasDevice:1</deviceType>
<friendlyName>${host}</friendlyName><manufacturer>${vendor}</manufacturer><modelName>${product}</modelName>
<presentationURL>http://${address}/</presentationURL></device></root>
`

const server = http.createServer((req, res) => {
  const path = (req.url || '/').split('?')[0]
  if (path === '/' || path === '/index.html') {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' })
    res.end(req.method === 'HEAD' ? undefined : page)
  } else if (path === '/description.xml') {
    res.writeHead(200, { 'Content-Type': 'text/xml; charset=utf-8' })
    res.end(req.method === 'HEAD' ? undefined : description)
  } else {
    res.writeHead(404, { 'Content-Type': 'text/plain' })
    res.end('not found\n')
  }
})
server.listen(Number(args.port || 80), args.address || undefined, () => console.log('ready'))
const stop = () => {
  server.close()
  setTimeout(() => process.exit(0), 100)
}
process.on('SIGTERM', stop)
process.on('SIGINT', stop)
