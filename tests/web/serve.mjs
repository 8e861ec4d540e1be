// A static file server on loopback for the web check: the package folder, with the MIME types and
// headers a real host would send. startServer(dir) resolves to { url, close }.
import http from "node:http";
import fs from "node:fs/promises";
import path from "node:path";

const Types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".svg": "image/svg+xml",
};

export function startServer(folders) {
  const dirs = folders.map((d) => path.resolve(d));
  const server = http.createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    for (const dir of dirs) {
      const file = path.join(dir, name.endsWith("/") ? name + "index.html" : name);
      // Nothing outside the served folders.
      if (!file.startsWith(dir + path.sep)) break;
      try {
        const body = await fs.readFile(file);
        res.writeHead(200, { "Content-Type": Types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" });
        res.end(body);
        return;
      } catch {}
    }
    res.writeHead(404);
    res.end();
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}
