    <path d="M-13,-13 L13,13 M13,-13 L-13,13" fill="none" stroke-width="8" stroke-linecap="round"/>
