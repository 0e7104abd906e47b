// A static file server for the browser version on 127.0.0.1, for playing on
// this machine (scripts/play --browser) and for the browser tests, serving
// the folder as a good static host does: the brotli or gzip copy the build
// wrote beside a file (NAME.br, NAME.gz) when the browser accepts it, with
// `Content-Encoding` and `Vary: Accept-Encoding`; `application/wasm` for the
// program, so the browser compiles it while it downloads; an ETag, so the
// browser's revalidation of a file it has costs no body.
//
// usage: node serve.mjs DIR [PORT]   (port 0 or none: any free port)
//
// As a module: serve(dir, port, { encodings }) starts a server; find(...)
// is what it sends for a request, for web/link.mjs, which serves the same
// files through a slow link.
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".mp3": "audio/mpeg",
  ".ttf": "font/ttf",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".txt": "text/plain; charset=utf-8",
};

// The encodings a precompressed copy may have, each with its file suffix, in
// the order they are preferred.
export const ENCODINGS = { br: ".br", gzip: ".gz" };

function fileInfo(file) {
  try {
    const info = statSync(file);
    return info.isFile() ? info : null;
  } catch {
    return null;
  }
}

// The encodings an Accept-Encoding header allows ("gzip;q=0" refuses gzip).
function accepted(header) {
  const allowed = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => /^\s*q=([\d.]+)\s*$/.exec(p)).find(Boolean);
    if (name && !(q && Number(q[1]) === 0)) allowed.add(name);
  }
  return allowed;
}

// What to send for `urlPath` (the path of a request, without its query) to
// a browser that sent `acceptEncoding`, offering only `encodings` (names
// of ENCODINGS): null when there is no such file; otherwise the file to
// read and the response's headers (Content-Length included).
export function find(root, urlPath, acceptEncoding, encodings = Object.keys(ENCODINGS)) {
  let path;
  try {
    path = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (path.endsWith("/")) path += "index.html";
  const file = normalize(join(root, path));
  const info = file.startsWith(root + sep) ? fileInfo(file) : null;
  // A compressed copy is never served as a file of its own.
  if (!info || Object.values(ENCODINGS).includes(extname(file))) return null;
  const allowed = accepted(acceptEncoding);
  let chosen = { file, info, encoding: null };
  let varies = false;
  for (const encoding of encodings) {
    const copy = fileInfo(file + ENCODINGS[encoding]);
    if (!copy) continue;
    varies = true;
    if (!chosen.encoding && allowed.has(encoding)) chosen = { file: file + ENCODINGS[encoding], info: copy, encoding };
  }
  const headers = {
    "Content-Type": TYPES[extname(file)] || "application/octet-stream",
    "Content-Length": chosen.info.size,
    // Every use asks the server whether the file changed; the ETag makes
    // the answer short when it has not.
    "Cache-Control": "no-cache",
    ETag: `"${chosen.info.size.toString(16)}-${Math.floor(chosen.info.mtimeMs).toString(16)}${chosen.encoding ? "-" + chosen.encoding : ""}"`,
  };
  if (chosen.encoding) headers["Content-Encoding"] = chosen.encoding;
  if (varies) headers.Vary = "Accept-Encoding";
  return { file: chosen.file, encoding: chosen.encoding, size: chosen.info.size, headers };
}

// Whether the browser's copy (If-None-Match) is the one `found` names.
export function unchanged(req, found) {
  const tags = String(req.headers["if-none-match"] || "").split(",").map((t) => t.trim().replace(/^W\//, ""));
  return tags.includes(found.headers.ETag) || tags.includes("*");
}

// The headers of a 304 answer: the same validators and caching rules, no body.
export function notModifiedHeaders(found) {
  const { ETag, Vary } = found.headers;
  return { ETag, "Cache-Control": found.headers["Cache-Control"], ...(Vary ? { Vary } : {}) };
}

// Starts serving `dir`; resolves to the server once it listens. `encodings`
// limits the compressed copies offered ([] serves every file as it is).
export function serve(dir, port = 0, { encodings } = {}) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD", "Content-Type": "text/plain" });
      res.end("only GET and HEAD\n");
      return;
    }
    const found = find(root, new URL(req.url, "http://x").pathname, req.headers["accept-encoding"], encodings);
    if (!found) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("not found\n");
      return;
    }
    if (unchanged(req, found)) {
      res.writeHead(304, notModifiedHeaders(found));
      res.end();
      return;
    }
    res.writeHead(200, found.headers);
    if (req.method === "HEAD") res.end();
    else createReadStream(found.file).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => ok(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: node serve.mjs DIR [PORT]");
    process.exit(2);
  }
  const server = await serve(dir, Number(port || 0));
  console.log(`The game is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`);
}
