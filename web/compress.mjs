// Writes the compressed copies a static host serves in place of a file:
// NAME.br (brotli, best quality) and NAME.gz (gzip) beside every file of the
// folder and its subfolders that they make smaller by at least 2 %, and
// removes copies whose file has gone or no longer gains. web/serve.mjs
// serves them; so can any host told to (docs/browser.md, "Hosting").
//
// usage: node compress.mjs DIR [CACHE_DIR]
// CACHE_DIR keeps copies by the content they were made from, so that a
// rebuild that did not change a file does not compress it again (the data
// takes a quarter of a minute at brotli's best quality); it keeps only what
// the last run used.
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { extname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";
import { brotliCompress, constants, gzip } from "node:zlib";
import { ENCODINGS } from "./serve.mjs";

const TEXT = new Set([".html", ".js", ".mjs", ".json", ".webmanifest", ".txt", ".css", ".svg"]);
const GAIN = 0.98;

const compressors = {
  br: (data, name) =>
    promisify(brotliCompress)(data, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
        [constants.BROTLI_PARAM_MODE]: TEXT.has(extname(name)) ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC,
        [constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      },
    }),
  gzip: (data) => promisify(gzip)(data, { level: constants.Z_BEST_COMPRESSION }),
};

function writeAtomically(path, data) {
  writeFileSync(path + ".part", data);
  renameSync(path + ".part", path);
}

async function copyOf(encoding, name, data, cache, used) {
  const key = cache && createHash("sha256").update(data).digest("hex") + ENCODINGS[encoding];
  if (!key) return compressors[encoding](data, name);
  used.add(key);
  if (existsSync(join(cache, key))) return readFileSync(join(cache, key));
  const out = await compressors[encoding](data, name);
  writeAtomically(join(cache, key), out);
  return out;
}

// Every file of the folder and its subfolders, by its path inside it.
function filesIn(dir, under = "") {
  return readdirSync(join(dir, under), { withFileTypes: true }).flatMap((d) =>
    d.isDirectory() ? filesIn(dir, join(under, d.name)) : d.isFile() ? [join(under, d.name)] : [],
  );
}

export async function compressFolder(dir, cache) {
  if (cache) mkdirSync(cache, { recursive: true });
  const suffixes = Object.values(ENCODINGS);
  const names = filesIn(dir);
  const files = names.filter((n) => !suffixes.includes(extname(n)) && !n.endsWith(".part"));
  const report = [];
  const used = new Set();
  await Promise.all(
    files.map(async (name) => {
      const data = readFileSync(join(dir, name));
      const line = { name, size: data.length };
      for (const [encoding, suffix] of Object.entries(ENCODINGS)) {
        const out = await copyOf(encoding, name, data, cache, used);
        if (out.length <= GAIN * data.length) {
          writeAtomically(join(dir, name + suffix), out);
          line[encoding] = out.length;
        } else {
          rmSync(join(dir, name + suffix), { force: true });
        }
      }
      report.push(line);
    }),
  );
  for (const name of names) {
    const suffix = extname(name);
    if (suffixes.includes(suffix) && !files.includes(name.slice(0, -suffix.length))) rmSync(join(dir, name));
  }
  if (cache) for (const key of readdirSync(cache)) if (!used.has(key)) rmSync(join(cache, key), { force: true });
  return report.sort((a, b) => a.name.localeCompare(b.name));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, cache] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: node compress.mjs DIR [CACHE_DIR]");
    process.exit(2);
  }
  const report = await compressFolder(dir, cache);
  const sum = (key) => report.reduce((s, l) => s + (l[key] || l.size), 0);
  console.log(`web: compressed copies: ${report.length} files, ${sum("size")} bytes; brotli ${sum("br")}, gzip ${sum("gzip")}`);
}
