// What every page shares: the desktop bridge, posting results for tests, the top bar and the
// light/dark choice. Loaded in <head> so the stored theme applies before the first paint.
(function () {
  'use strict';

  const themeKey = 'zephra-theme';

  function bridge() {
    const desktop = window.zephraDesktop;
    return desktop && typeof desktop.callHandler === 'function' ? desktop : null;
  }

  // Rejects only when there is no bridge; the desktop answers every call with an object.
  function call(name, ...args) {
    const desktop = bridge();
    if (!desktop) return Promise.reject(new Error('No desktop bridge: this page is open in a browser.'));
    return Promise.resolve(desktop.callHandler(name, ...args));
  }

  // Never rejects: a page must not break because nobody collects its results.
  function postResult(result) {
    return fetch('/__results', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(result),
    }).then(() => true, () => false);
  }

  function pretty(value) {
    return value === undefined ? 'undefined' : JSON.stringify(value, null, 2);
  }

  // Builds an element; text children become text nodes, so nothing is parsed as HTML.
  function el(tag, attributes, ...children) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes || {})) {
      if (key.startsWith('on')) node.addEventListener(key.slice(2), value);
      else node.setAttribute(key, value);
    }
    for (const child of children) node.append(child);
    return node;
  }

  function storedTheme() {
    try {
      return localStorage.getItem(themeKey) || 'system';
    } catch (e) {
      return 'system';
    }
  }

  function effectiveMode() {
    const chosen = document.documentElement.dataset.theme;
    if (chosen === 'light' || chosen === 'dark') return chosen;
    return matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
  }

  function pageBackground() {
    return getComputedStyle(document.documentElement).getPropertyValue('--bg').trim();
  }

  function applyTheme(choice) {
    if (choice === 'light' || choice === 'dark') document.documentElement.dataset.theme = choice;
    else delete document.documentElement.dataset.theme;
    try {
      localStorage.setItem(themeKey, choice);
    } catch (e) {
      // Storage may be off; the choice then lasts for this page only.
    }
    for (const button of document.querySelectorAll('[data-theme-choice]')) {
      button.setAttribute('aria-pressed', String(button.dataset.themeChoice === choice));
    }
  }

  // Tells the desktop client which mode and background the page shows, so its frame matches.
  function tellDesktopTheme() {
    if (!bridge()) return Promise.resolve(null);
    return call('setTheme', { mode: effectiveMode(), background: pageBackground() });
  }

  function chooseTheme(choice) {
    applyTheme(choice);
    return tellDesktopTheme();
  }

  // A System / Light / Dark switch; `onAnswer` receives the desktop's answer (null in a browser).
  function themeSwitch(onAnswer) {
    const group = el('div', { class: 'segmented', role: 'group', 'aria-label': 'Theme' });
    for (const [choice, label] of [['system', 'System'], ['light', 'Light'], ['dark', 'Dark']]) {
      group.append(el('button', {
        type: 'button',
        'data-theme-choice': choice,
        'aria-pressed': String(storedTheme() === choice),
        onclick: () => chooseTheme(choice).then(onAnswer || (() => {}), (e) => onAnswer && onAnswer({ error: String(e) })),
      }, label));
    }
    return group;
  }

  function renderTopbar() {
    const host = document.getElementById('topbar');
    if (!host) return;
    host.className = 'topbar';
    const nav = el('nav');
    for (const [href, label] of [['/specs', 'Specs'], ['/settings/integrations', 'Settings'], ['/playground', 'Playground']]) {
      const current = location.pathname === href || (href === '/specs' && /^\/[^/]+\/[^/]+\/specs\//.test(location.pathname));
      nav.append(el('a', current ? { href, class: 'current' } : { href }, label));
    }
    host.append(
      el('a', { class: 'brand', href: '/specs' }, el('img', { src: '/assets/icon.svg', alt: '' }), 'Zephra'),
      nav,
      el('span', { class: 'bridge-state' }, bridge() ? 'Desktop app' : 'Browser'));
  }

  applyTheme(storedTheme());

  document.addEventListener('DOMContentLoaded', renderTopbar);

  // Product pages (marked data-sync-theme) keep the desktop frame in step with the page.
  if (document.documentElement.hasAttribute('data-sync-theme')) {
    window.addEventListener('load', () => { tellDesktopTheme().catch(() => {}); });
    matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => {
      if (storedTheme() === 'system') tellDesktopTheme().catch(() => {});
    });
  }

  window.Zephra = { bridge, call, postResult, pretty, el, themeSwitch, chooseTheme, effectiveMode, pageBackground };
})();
