    <path d="M-11,0 L12,-13 M-11,0 L12,13" fill="none" stroke-width="4.5"/>
    <circle cx="-12" cy="0" r="7.5" stroke="none"/>
    <circle cx="13" cy="-14" r="7.5" stroke="none"/>
    <circle cx="13" cy="14" r="7.5" stroke="none"/>
